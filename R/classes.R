# The one list of refused classes: the help pages' table and lists are made
# from it (see doc_refused_table()), so a new rule shows in the docs. Each
# class's numbers are not decimal times; `advice` says what to call
# instead. A subclass comes before its parent, so that the message names
# the class the user has.
series_advice <- paste(
  "For the quarter of each observation, use `cycle(x)`; for the positions",
  "of its time index, `quarter_position(time(x))`."
)
index_advice <- paste(
  "For the positions of its time index, use `quarter_position(zoo::index(x))`",
  "where the index is a yearqtr, a yearmon or a number, or",
  "`quarters(zoo::index(x))` where it holds dates."
)
refused_classes <- data.frame(
  class = c(
    "IDate", "Date", "POSIXct", "POSIXlt", "hms", "difftime", "ITime",
    "dates", "integer64", "ordered", "factor", "yearquarter", "yearmonth",
    "yearweek", "mts", "ts", "xts", "zoo"
  ),
  from = c(
    "data.table", "", "", "", "hms", "", "data.table", "chron", "bit64", "",
    "", "tsibble", "tsibble", "tsibble", "", "", "xts", "zoo"
  ),
  stores = c(
    "counts days since 1970-01-01",
    "counts days since 1970-01-01",
    "counts seconds since 1970-01-01 00:00 UTC",
    "holds the fields of a date-time",
    "counts seconds",
    "is a time difference in its own units",
    "counts seconds since midnight",
    "counts days since its origin",
    "keeps 64-bit integers in the bits of its doubles",
    "holds the codes of its levels",
    "holds the codes of its levels",
    "counts days since 1970-01-01",
    "counts days since 1970-01-01",
    "counts days since 1970-01-01",
    "holds the observations of several series",
    "holds the observations of a series",
    "holds the observations of a series",
    "holds the observations of a series"
  ),
  advice = c(
    "For the calendar quarter, use `data.table::quarter(x)` or `quarters(x)`.",
    "For the calendar quarter, use `quarters(x)`.",
    "For the calendar quarter, use `quarters(x)`.",
    "For the calendar quarter, use `quarters(x)`.",
    "For hours, use `as.numeric(x) / 3600`; hms ignores the units argument.",
    "For a plain number, use `as.numeric(x, units = \"days\")` or another unit.",
    "For hours, use `as.integer(x) / 3600`, or `data.table::hour(x)` for the hour.",
    "For the calendar quarter, use `quarters(x)`.",
    "It holds whole numbers only; with bit64 loaded, use `as.double(x)`.",
    "For a factor of numbers, use `as.numeric(as.character(x))`.",
    "For a factor of numbers, use `as.numeric(as.character(x))`.",
    "For the calendar quarter, use `quarters(as.Date(x))`.",
    "For the calendar quarter, use `quarters(as.Date(x))`.",
    "For the calendar quarter, use `quarters(as.Date(x))`.",
    series_advice,
    series_advice,
    index_advice,
    index_advice
  ),
  stringsAsFactors = FALSE
)

# zoo's decimal times: quarter_position() drops their class, and rewriting
# them in place would leave a time class on quarter positions.
decimal_time_classes <- c("yearqtr", "yearmon")

# Every class that check_class() acts on; other classes pass with one
# inherits().
watched_classes <- c(refused_classes$class, decimal_time_classes)

# A "ts" is its own time index, as time(x) and window() of it are, when its
# values run from its start by 1 / frequency. Only the first, second and
# last values are compared, within the tolerance of ts.eps, so the test
# costs the same at any length; a series whose data happen to agree there
# passes.
is_time_index <- function(x) {
  tsp <- attr(x, "tsp")
  n <- length(x)
  if (!is.double(x) || is.matrix(x) || length(tsp) != 3L || n == 0L) {
    return(FALSE)
  }
  at <- unique(c(1L, min(2L, n), n))
  want <- tsp[[1L]] + (at - 1) / tsp[[3L]]
  got <- .subset(x, at)
  eps <- getOption("ts.eps", 1e-5)
  !anyNA(got) && all(abs(got - want) <= eps)
}

# For an `x` of a watched class: stops with a "plovenix_error_class"
# condition in the name of `call` when the rules above (or, for an in-place
# rewrite, zoo's decimal times) refuse its class. Otherwise it returns `x`,
# without the class of zoo's decimal times, as quarter positions are not
# times. For a long vector unclass() makes a wrapper that shares the data,
# so this copies nothing.
check_class <- function(x, in_place, call) {
  refused <- if (in_place) watched_classes else refused_classes$class
  pos <- inherits(x, refused, which = TRUE)
  if (pos[refused == "ts"] > 0L && is_time_index(x)) pos[refused == "ts"] <- 0L
  if (all(pos == 0L)) {
    return(if (inherits(x, decimal_time_classes)) unclass(x) else x)
  }
  # The most specific refused class that x has.
  cls <- refused[pos == min(pos[pos > 0L])][[1L]]
  rule <- refused_classes[refused_classes$class == cls, ]
  msg <- if (nrow(rule) == 0L) {
    sprintf(paste0(
      "`x` has class \"%s\", and rewriting it in place would leave a %s ",
      "holding quarter positions, not times.\n",
      "Use `quarter_position(x)`, which returns plain doubles."
    ), cls, cls)
  } else {
    sprintf("`x` has class \"%s\", which %s, not decimal times.\n%s",
            cls, rule$stores, rule$advice)
  }
  stop(errorCondition(
    msg,
    class = c("plovenix_error_class", "plovenix_error"),
    call = call,
    class_name = cls
  ))
}

# The types that become a double vector: doubles as they are, the other
# atomic types by R's coercion.
accepted_types <- c("double", "integer", "logical", "complex", "raw")

# Checks the argument of `fn` (its name, for the message) in the name of
# `call`, before the .Call: its class, then its type. Returns the `x` to
# pass on.
check_input <- function(x, fn, in_place, call) {
  if (is.object(x)) x <- check_class(x, in_place, call)
  type <- typeof(x)
  if (type %in% accepted_types) return(x)
  what <- if (is.data.frame(x)) {
    c("a data frame", "Pass one column, such as `x$t` or `x[[\"t\"]]`.")
  } else if (type == "character") {
    c("a character vector", paste0(
      "For numbers written as text, use `as.numeric(x)`; for quarters ",
      "such as \"2020 Q1\", `zoo::as.yearqtr(x)`."
    ))
  } else if (type == "list") {
    c("a list", "Pass one element, such as `x[[1]]`, or `unlist(x)` for a list of numbers.")
  } else if (type == "NULL") {
    c("NULL", "A column that does not exist is NULL: check its name.")
  } else if (is.function(x)) {
    c("a function", "Pass the values it returns, not the function.")
  } else {
    c(sprintf("of type \"%s\"", type), "Pass a numeric vector.")
  }
  stop(errorCondition(
    sprintf(paste0(
      "`x` is %s, but %s() takes a numeric, logical, complex or raw ",
      "vector.\n%s"
    ), what[[1L]], fn, what[[2L]]),
    class = c("plovenix_error_type", "plovenix_error", "Rcpp::not_compatible",
              "C++Error"),
    call = call,
    type = type
  ))
}

# ---- Documentation made from the rules -------------------------------------

# The classes as they are named in the help: `Date`, data.table's `IDate`.
doc_class_names <- function(rules = refused_classes) {
  ifelse(nzchar(rules$from), sprintf("%s's `%s`", rules$from, rules$class),
         sprintf("`%s`", rules$class))
}

# A markdown table of the refused classes, for roxygen's inline R code.
doc_refused_table <- function() {
  rules <- refused_classes
  paste(c(
    "| Class of `x` | What it holds | What to do instead |",
    "|---|---|---|",
    sprintf("| %s | %s | %s |", doc_class_names(rules),
            sub("^(counts|holds|keeps|is) ", "", rules$stores), rules$advice)
  ), collapse = "\n")
}

# The refused classes as one sentence's list.
doc_refused_list <- function() {
  names <- doc_class_names()
  paste0(paste(names[-length(names)], collapse = ", "), " and ", names[length(names)])
}
