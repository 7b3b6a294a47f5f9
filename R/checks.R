# The argument checks of the R functions, made before the .Call: the
# class, then the type, of `x`; the form and the tolerance.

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

quarter_types <- c("quarter", "year.quarter", "label")

# The form that `type` and `fiscal_start` ask for, refused in the name of
# `call` unless they are among those lubridate's quarter() knows.
checked_form <- function(type, fiscal_start, call) {
  if (!(is.character(type) && length(type) == 1L && type %in% quarter_types)) {
    stop_plovenix("argument", paste0(
      "`type` must be \"quarter\", \"year.quarter\" or \"label\", not ",
      shown(type), "."
    ), call, argument = "type")
  }
  if (!(is.numeric(fiscal_start) && !is.object(fiscal_start) &&
        length(fiscal_start) == 1L && fiscal_start %in% 1:12)) {
    stop_plovenix("argument", paste0(
      "`fiscal_start` must be a month, a single whole number from 1 to 12, ",
      "not ", shown(fiscal_start), "."
    ), call, argument = "fiscal_start")
  }
  list(type = type, fiscal_start = as.integer(fiscal_start))
}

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

# The days or seconds of a date or date-time, as calendar_days() gives them,
# held as the compiled code reads them: doubles or integers. A logical
# vector, such as .Date(NA) holds, counts NA, 0 or 1 days; text or a list
# is refused in the name of `call`.
checked_days <- function(days, call) {
  values <- days$values
  if (is.logical(values)) {
    storage.mode(days$values) <- "double"
  } else if (!is.double(values) && !is.integer(values)) {
    stop_plovenix("type", sprintf(
      "`x` is a date or date-time whose values are %s, not numbers.",
      if (is.list(values)) "a list" else paste(typeof(values), "values")
    ), call, type = typeof(values), also = rcpp_type_error_classes)
  }
  days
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
