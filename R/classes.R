# The one list of refused classes: the help pages' table and lists are made
# from it (see doc_refused_table()), so a new rule shows in the docs. Each
# class's numbers are not decimal times; `advice` says what to call
# instead, `{fn}` standing for the function that refused it. A subclass
# comes before its parent, so that the message names the class the user
# has.
series_advice <- paste(
  "For the quarter of each observation, use `cycle(x)`; for its time index,",
  "`{fn}(time(x))`. If its values are themselves decimal times, such as a",
  "shifted or lagged time index, use `{fn}(as.vector(x))`, as `time(x)`",
  "would give the quarters of the series' own index."
)
index_advice <- paste(
  "For its time index, use `{fn}(zoo::index(x))`",
  "where the index is a yearqtr, a yearmon or a number, or",
  "`quarters(zoo::index(x))` where it holds dates."
)
quarter_advice <- "For the calendar quarter, use `quarters(x)`."
days_advice <- "For the calendar quarter, use `quarters(as.Date(x))`."
levels_advice <- "For a factor of numbers, use `as.numeric(as.character(x))`."

# One rule: the class, the package it comes from ("" for R's own), what
# its numbers are, and what to do instead.
refusal <- function(class, from, stores, advice) {
  data.frame(class = class, from = from, stores = stores, advice = advice,
             stringsAsFactors = FALSE)
}

refused_classes <- rbind(
  refusal("IDate", "data.table", "counts days since 1970-01-01",
          "For the calendar quarter, use `data.table::quarter(x)` or `quarters(x)`."),
  refusal("Date", "", "counts days since 1970-01-01", quarter_advice),
  refusal("POSIXct", "", "counts seconds since 1970-01-01 00:00 UTC", quarter_advice),
  refusal("POSIXlt", "", "holds the fields of a date-time", quarter_advice),
  refusal("hms", "hms", "counts seconds",
          "For hours, use `as.numeric(x) / 3600`; hms ignores the units argument."),
  refusal("difftime", "", "is a time difference in its own units",
          "For a plain number, use `as.numeric(x, units = \"days\")` or another unit."),
  refusal("ITime", "data.table", "counts seconds since midnight",
          "For hours, use `as.integer(x) / 3600`, or `data.table::hour(x)` for the hour."),
  refusal("dates", "chron", "counts days since its origin", quarter_advice),
  refusal("integer64", "bit64", "keeps 64-bit integers in the bits of its doubles",
          "It holds whole numbers only; with bit64 loaded, use `as.double(x)`."),
  refusal("ordered", "", "holds the codes of its levels", levels_advice),
  refusal("factor", "", "holds the codes of its levels", levels_advice),
  refusal("yearquarter", "tsibble", "counts days since 1970-01-01", days_advice),
  refusal("yearmonth", "tsibble", "counts days since 1970-01-01", days_advice),
  refusal("yearweek", "tsibble", "counts days since 1970-01-01", days_advice),
  refusal("mts", "", "holds the observations of several series", series_advice),
  refusal("ts", "", "holds the observations of a series", series_advice),
  refusal("xts", "xts", "holds the observations of a series", index_advice),
  refusal("zoo", "zoo", "holds the observations of a series", index_advice)
)

# The advice of `rules` as `fn` gives it.
advice_for <- function(rules, fn) gsub("{fn}", fn, rules$advice, fixed = TRUE)

# zoo's decimal times: quarter_position() drops their class, and rewriting
# them in place would leave a time class on quarter positions.
decimal_time_classes <- c("yearqtr", "yearmon")

# Every class that check_class() acts on; other classes pass with one
# inherits().
watched_classes <- c(refused_classes$class, decimal_time_classes)

# The package's conditions, one constructor for all: class
# c("plovenix_<kind>_<subclass>", "plovenix_<kind>", <also>, <kind>,
# "condition"), in the name of `call`, with the fields in `...`.
plovenix_condition <- function(kind, subclass, message, call, ...,
                               also = character()) {
  make <- if (kind == "error") errorCondition else warningCondition
  make(message, ..., call = call,
       class = c(paste0("plovenix_", kind, "_", subclass),
                 paste0("plovenix_", kind), also))
}

stop_plovenix <- function(subclass, message, call, ...) {
  stop(plovenix_condition("error", subclass, message, call, ...))
}

# The classes that Rcpp gives the error of a type it cannot convert; the
# R functions' refusals of a type carry them too, for handlers written for
# Rcpp's.
rcpp_type_error_classes <- c("Rcpp::not_compatible", "C++Error")

# getOption("ts.eps"), as R's own time series functions read it, checked
# for the single finite non-negative number that a tolerance must be.
checked_ts_eps <- function(eps, call) {
  # From 1/8 on, a value would be within ts.eps of two boundaries.
  if (is.numeric(eps) && !is.object(eps) && length(eps) == 1L &&
      is.finite(eps) && eps >= 0 && eps < 0.125) {
    return(as.double(eps))
  }
  stop_plovenix("argument", paste0(
    "`ts.eps` must be a single number from 0 to below 0.125, not ",
    if (is.null(eps)) {
      "NULL"
    } else if (is.object(eps)) {
      # deparse() of an object differs between R releases.
      sprintf("an object of class \"%s\"", class(eps)[[1L]])
    } else {
      paste(deparse(eps, nlines = 1L), collapse = "")
    },
    ".\nIt is a tolerance in the unit of `x`, less than half a quarter; its ",
    "default, `getOption(\"ts.eps\")`, is 1e-05 unless set otherwise."
  ), call, argument = "ts.eps")
}

# A "ts" is its own time index, as time(x) and window() of it are, when its
# values run from its start by 1 / frequency. Only the first, second and
# last values are compared, within the tolerance of ts.eps, so the test
# costs the same at any length; a series whose data happen to agree there
# passes. "broken" is a tsp that names no start and frequency at all.
ts_kind <- function(x, call) {
  tsp <- attr(x, "tsp")
  if (!is.double(tsp) || length(tsp) != 3L || !all(is.finite(tsp)) || tsp[[3L]] <= 0) {
    return("broken")
  }
  n <- length(x)
  if (!is.double(x) || is.matrix(x) || n == 0L) return("data")
  at <- unique(c(1L, min(2L, n), n))
  want <- tsp[[1L]] + (at - 1) / tsp[[3L]]
  got <- .subset(x, at)
  eps <- checked_ts_eps(getOption("ts.eps", 1e-5), call)
  if (!anyNA(got) && all(abs(got - want) <= eps)) "index" else "data"
}

# For an `x` of a watched class: stops with a "plovenix_error_class"
# condition in the name of `call` when the rules above (or, for an in-place
# rewrite, zoo's decimal times) refuse its class. Otherwise it returns `x`,
# without the class of zoo's decimal times, as quarter positions are not
# times. For a long vector unclass() makes a wrapper that shares the data,
# so this copies nothing. The advice names `fn`, or its copying form.
check_class <- function(x, fn, in_place, call) {
  refused <- if (in_place) watched_classes else refused_classes$class
  pos <- inherits(x, refused, which = TRUE)
  is_ts <- pos[refused == "ts"] > 0L
  kind <- if (is_ts) ts_kind(x, call)
  if (identical(kind, "index")) pos[refused == "ts"] <- 0L
  if (all(pos == 0L)) {
    return(if (inherits(x, decimal_time_classes)) unclass(x) else x)
  }
  # The most specific refused class that x has.
  cls <- refused[pos == min(pos[pos > 0L])][[1L]]
  rule <- refused_classes[refused_classes$class == cls, ]
  advise <- if (fn == "quarter_number") fn else "quarter_position"
  msg <- if (nrow(rule) == 0L) {
    sprintf(paste0(
      "`x` has class \"%s\", and rewriting it in place would leave a %s ",
      "holding quarter positions, not times.\n",
      "Use `quarter_position(x)`, which returns plain doubles."
    ), cls, cls)
  } else if (cls == "ts" && kind == "broken") {
    tsp <- attr(x, "tsp")
    sprintf(paste0(
      "`x` has class \"ts\", but %s, so it is neither a series nor its ",
      "time index.\nIf its values are decimal times, use `%s(as.vector(x))`."
    ), if (is.null(tsp)) "no `tsp` attribute" else paste0(
      "its `tsp` attribute, ", paste(deparse(tsp, nlines = 1L), collapse = ""),
      ", is not a start, an end and a frequency"
    ), advise)
  } else {
    sprintf("`x` has class \"%s\", which %s, not decimal times.\n%s",
            cls, rule$stores, advice_for(rule, advise))
  }
  stop_plovenix("class", msg, call, class_name = cls)
}

# The types that become a double vector: doubles as they are, the other
# atomic types by R's coercion.
accepted_types <- c("double", "integer", "logical", "complex", "raw")

# Checks the argument of `fn` (its name, for the message) in the name of
# `call`, before the .Call: its class, then its type. Returns the `x` to
# pass on.
check_input <- function(x, fn, in_place, call) {
  if (is.object(x)) x <- check_class(x, fn, in_place, call)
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
  stop(plovenix_condition(
    "error", "type",
    sprintf(paste0(
      "`x` is %s, but %s() takes a numeric, logical, complex or raw ",
      "vector.\n%s"
    ), what[[1L]], fn, what[[2L]]),
    call, type = type, also = rcpp_type_error_classes
  ))
}

# ---- Documentation made from the rules -------------------------------------

# The classes as they are named in the help: `Date`, data.table's `IDate`.
doc_class_names <- function(rules = refused_classes) {
  ifelse(nzchar(rules$from), sprintf("%s's `%s`", rules$from, rules$class),
         sprintf("`%s`", rules$class))
}

# The refused classes for the help, in roxygen's markdown, narrow enough for
# help at 80 columns: a table of what each class holds, then the advice as
# a list, one item for the classes that share it.
doc_refused_table <- function() {
  rules <- refused_classes
  advice <- advice_for(rules, "quarter_position")
  names <- doc_class_names(rules)
  groups <- split(names, factor(advice, levels = unique(advice)))
  paste(c(
    "| Class of `x` | What its numbers are |",
    "|---|---|",
    sprintf("| %s | %s |", names, sub("^(counts|holds|keeps|is) ", "", rules$stores)),
    "",
    "What to do instead:",
    sprintf("* %s: %s", vapply(groups, doc_and, ""), names(groups))
  ), collapse = "\n")
}

# "a, b and c".
doc_and <- function(names) {
  if (length(names) == 1L) return(names)
  paste0(paste(names[-length(names)], collapse = ", "), " and ", names[length(names)])
}

# The refused classes as one sentence's list.
doc_refused_list <- function() doc_and(doc_class_names())
