# The class rules, one row a class: what its numbers are, which functions
# refuse it and what to do instead (`{fn}` standing for the function that
# refused it). The help pages' table and lists are made from them (see
# doc_refused_table()), so a new rule shows in the docs. Where `x` has
# several refused classes, the message names the first in `class(x)`, the
# most specific.
#
# `refused_by` is "all", "positions" (dates and date-times, whose calendar
# quarters quarter_number() gives) or "in place" (zoo's decimal times,
# which set_quarter_position() would leave holding quarter positions);
# `unless_index` refuses a series only where its values are its data, not
# its own time index.
series_advice <- paste(
  "For the quarter of each observation, use `quarter_number(time(x))`; for",
  "the quarter positions of its time index, `quarter_position(time(x))`.",
  "If its values are themselves decimal times, such as a shifted or lagged",
  "time index, use `{fn}(as.vector(x))`, as `time(x)` would give the",
  "quarters of the series' own index."
)
index_advice <- paste(
  "For the quarters of its time index, use `quarter_number(zoo::index(x))`,",
  "which takes dates and date-times as well as decimal times, a yearqtr and",
  "a yearmon; for the quarter positions of decimal times,",
  "`quarter_position(zoo::index(x))`."
)
calendar_advice <- "For the calendar quarter, use `quarter_number(x)`."
as_date_advice <- "For the calendar quarter, use `quarter_number(as.Date(x))`."
levels_advice <- "For a factor of numbers, use `as.numeric(as.character(x))`."
in_place_advice <- "Use `quarter_position(x)`, which returns plain doubles."

rule <- function(class, from, stores, advice, refused_by = "all",
                 unless_index = FALSE) {
  data.frame(class = class, from = from, stores = stores, advice = advice,
             refused_by = refused_by, unless_index = unless_index,
             stringsAsFactors = FALSE)
}

class_rules <- rbind(
  rule("IDate", "data.table", "counts days since 1970-01-01", calendar_advice,
       "positions"),
  rule("Date", "", "counts days since 1970-01-01", calendar_advice, "positions"),
  rule("POSIXct", "", "counts seconds since 1970-01-01 00:00 UTC", calendar_advice,
       "positions"),
  rule("POSIXlt", "", "holds the fields of a date-time", calendar_advice, "positions"),
  rule("yearquarter", "tsibble", "counts days since 1970-01-01", calendar_advice,
       "positions"),
  rule("yearmonth", "tsibble", "counts days since 1970-01-01", calendar_advice,
       "positions"),
  rule("yearweek", "tsibble", "counts days since 1970-01-01",
       "For the calendar quarter of the first day of each week, use `quarter_number(as.Date(x))`."),
  rule("dates", "chron", "counts days since its origin", as_date_advice),
  rule("hms", "hms", "counts seconds",
       "For hours, use `as.numeric(x) / 3600`; hms ignores the units argument."),
  rule("difftime", "", "is a time difference in its own units",
       "For a plain number, use `as.numeric(x, units = \"days\")` or another unit."),
  rule("ITime", "data.table", "counts seconds since midnight",
       "For hours, use `as.integer(x) / 3600`, or `data.table::hour(x)` for the hour."),
  rule("integer64", "bit64", "keeps 64-bit integers in the bits of its doubles",
       "It holds whole numbers only; with bit64 loaded, use `as.double(x)`."),
  rule("ordered", "", "holds the codes of its levels", levels_advice),
  rule("factor", "", "holds the codes of its levels", levels_advice),
  rule("mts", "", "holds the observations of several series", series_advice,
       unless_index = TRUE),
  rule("ts", "", "holds the observations of a series", series_advice,
       unless_index = TRUE),
  rule("xts", "xts", "holds the observations of a series", index_advice),
  rule("zoo", "zoo", "holds the observations of a series", index_advice),
  rule("yearqtr", "zoo", "holds decimal times", in_place_advice, "in place"),
  rule("yearmon", "zoo", "holds decimal times", in_place_advice, "in place")
)

# The rules that `fn` applies.
rules_of <- function(fn) {
  by <- class_rules$refused_by
  keep <- switch(fn,
    quarter_number = by == "all",
    quarter_position = by != "in place",
    set_quarter_position = rep(TRUE, length(by))
  )
  class_rules[keep, ]
}

# The advice of `rules` as `fn` gives it.
advice_for <- function(rules, fn) gsub("{fn}", fn, rules$advice, fixed = TRUE)

# zoo's decimal times: their class goes, as quarter positions and numbers
# are not times.
decimal_time_classes <- class_rules$class[class_rules$refused_by == "in place"]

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
  value <- if (is.integer(eps) && !is.object(eps)) as.double(eps) else eps
  if (is_tolerance(value)) return(value)
  stop_plovenix("argument", paste0(
    "`ts.eps` must be a single number from 0 to below 0.125, not ", shown(eps),
    ".\nIt is a tolerance in the unit of `x`, less than half a quarter; its ",
    "default, `getOption(\"ts.eps\")`, is 1e-05 unless set otherwise."
  ), call, argument = "ts.eps")
}

# A single double from 0 to below 1/8: from 1/8 on, a value would be within
# ts.eps of two boundaries.
is_tolerance <- function(eps) {
  is.double(eps) && length(eps) == 1L && !is.na(eps) && eps >= 0 && eps < 0.125 &&
    !is.object(eps)
}

# A refused argument as its message shows it.
shown <- function(value) {
  if (is.null(value)) {
    "NULL"
  } else if (is.object(value)) {
    # deparse() of an object differs between R releases.
    sprintf("an object of class \"%s\"", class(value)[[1L]])
  } else {
    paste(deparse(value, nlines = 1L), collapse = "")
  }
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

# For a classed `x`: stops with a "plovenix_error_class" condition in the
# name of `call` when the rules that `fn` applies refuse its class.
# Otherwise it returns `x`, without the class of zoo's decimal times. For a
# long vector unclass() makes a wrapper that shares the data, so this copies
# nothing.
check_class <- function(x, fn, call) {
  rules <- rules_of(fn)
  pos <- inherits(x, rules$class, which = TRUE)
  kind <- NULL
  if (any(pos[rules$unless_index] > 0L)) {
    kind <- ts_kind(x, call)
    if (kind == "index") pos[rules$unless_index] <- 0L
  }
  if (all(pos == 0L)) {
    return(if (inherits(x, decimal_time_classes)) unclass(x) else x)
  }
  rule <- rules[pos == min(pos[pos > 0L]), ][1L, ]
  cls <- rule$class
  msg <- if (identical(kind, "broken") && rule$unless_index) {
    tsp <- attr(x, "tsp")
    sprintf(paste0(
      "`x` has class \"%s\", but %s, so it is neither a series nor its ",
      "time index.\nIf its values are decimal times, use `%s(as.vector(x))`."
    ), cls, if (is.null(tsp)) "no `tsp` attribute" else paste0(
      "its `tsp` attribute, ", paste(deparse(tsp, nlines = 1L), collapse = ""),
      ", is not a start, an end and a frequency"
    ), copying(fn))
  } else if (rule$refused_by == "in place") {
    sprintf(paste0(
      "`x` has class \"%s\", and rewriting it in place would leave a %s ",
      "holding quarter positions, not times.\n%s"
    ), cls, cls, rule$advice)
  } else {
    sprintf("`x` has class \"%s\", which %s, not decimal times.\n%s",
            cls, rule$stores, advice_for(rule, copying(fn)))
  }
  stop_plovenix("class", msg, call, class_name = cls)
}

# The function whose form never rewrites its argument, for advice.
copying <- function(fn) if (fn == "set_quarter_position") "quarter_position" else fn

# The types that become a double vector: doubles as they are, the other
# atomic types by R's coercion.
accepted_types <- c("double", "integer", "logical", "complex", "raw")

# Checks the argument of `fn` (its name, for the message and the rules it
# applies) in the name of `call`, before the .Call: its class, then its
# type. Returns the `x` to pass on.
check_input <- function(x, fn, call) {
  if (is.object(x)) x <- check_class(x, fn, call)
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
doc_class_names <- function(rules = rules_of("quarter_position")) {
  ifelse(nzchar(rules$from), sprintf("%s's `%s`", rules$from, rules$class),
         sprintf("`%s`", rules$class))
}

# The refused classes for the help, in roxygen's markdown, narrow enough for
# help at 80 columns: a table of what each class holds, then the advice as
# a list, one item for the classes that share it.
doc_refused_table <- function() {
  rules <- rules_of("quarter_position")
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
