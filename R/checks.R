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
  if (!anyNA(got) && all(abs(got - want) <= ts_eps(call))) "index" else "data"
}

# The tolerance of R's own time series functions, checked.
ts_eps <- function(call) checked_ts_eps(getOption("ts.eps", 1e-5), call)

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
  } else if (off_index(x, rule, call)) {
    frequency <- index_frequency(x, rule)
    off <- off_quarters(frequency, "NROW(x)")
    sprintf(paste0(
      "`x` has class \"%s\", which %s, not decimal times.\nIts frequency, %s, ",
      "puts no quarter boundary on its grid: %s, so `quarter_number(%s)` ",
      "would not give the calendar quarters of its observations. For those, ",
      "pass their dates to `quarter_number()`%s."
    ), cls, rule$stores, format(frequency, digits = 10L), off[["why"]],
    if (rule$unless_index) "time(x)" else "zoo::index(x)", off[["dates"]])
  } else {
    sprintf("`x` has class \"%s\", which %s, not decimal times.\n%s",
            cls, rule$stores, advice_for(rule, copying(fn)))
  }
  stop_plovenix("class", msg, call, class_name = cls)
}

# The frequency of the decimal times that index a series `x` refused by
# `rule`: a ts's, or a zooreg's over plain numbers; NULL where the index is
# dates, or has no frequency.
index_frequency <- function(x, rule) {
  if (rule$unless_index) return(attr(x, "tsp")[[3L]])
  index <- attr(x, "index")
  frequency <- attr(x, "frequency")
  if (inherits(x, "zooreg") && is.numeric(index) && !is.object(index) &&
      is.numeric(frequency) && length(frequency) == 1L && isTRUE(frequency > 0)) {
    frequency
  }
}

# Whether that index is off the quarters, so that its quarters are not
# those of the observations.
off_index <- function(x, rule, call) {
  frequency <- index_frequency(x, rule)
  !is.null(frequency) && !on_quarters(frequency, ts_eps(call))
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
  if (is.object(x)) {
    x <- check_class(x, fn, call)
  } else if (is.integer(x)) {
    check_days(x, call)
  }
  type <- typeof(x)
  if (type %in% accepted_types) return(x)
  what <- if (is.data.frame(x)) {
    c("a data frame", "Pass one column, such as `x$t` or `x[[\"t\"]]`.")
  } else if (type == "character") {
    c("a character vector", paste0(
      "For dates written as text, such as \"2020-03-31\", use ",
      "`quarter_number(as.Date(x))`; for numbers, `as.numeric(x)`; for ",
      "quarters such as \"2020 Q1\", `zoo::as.yearqtr(x, format = \"%Y Q%q\")`."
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

# Day counts that lost their class, as `ifelse()` and `sapply()` leave a
# Date: whole numbers all at least this far from 0. The decimal times
# users hold are years below 3000, and days from 1978-03-20 on, or to
# 1961-10-15, are this far out.
day_count_min <- 3000

# Warns where `x`, a plain numeric vector whose first value is at least
# day_count_min from 0, holds only whole numbers that far out. The test of
# the first value comes first, written out where the call is cheap, so
# that other vectors are never read twice: two comparisons for a decimal
# time, the test for NA last (NA && FALSE is FALSE), no call of a builtin.
check_days <- function(x, call) {
  if (length(x) && (x[[1L]] >= day_count_min || x[[1L]] <= -day_count_min) &&
      !is.na(x[[1L]])) {
    warn_day_counts(x, call)
  }
}

# Days of dates up to 9999-12-31. Whole numbers beyond are no days that
# users hold: the seconds of a POSIXct that lost its class, as `ifelse()`
# leaves one, or dates written as numbers, 20200331, which as.Date(x)
# would read as days of other years.
day_count_max <- 2932896

warn_day_counts <- function(x, call) {
  # A fraction first, as large decimal times of other units have, ends it
  # before any pass over `x`; min() and max() then copy nothing.
  if (x[[1L]] != trunc(x[[1L]])) return(invisible())
  r <- c(min(x, na.rm = TRUE), max(x, na.rm = TRUE))
  if (!all(is.finite(r)) || (r[[1L]] < day_count_min && r[[2L]] > -day_count_min) ||
      (is.double(x) && any(x != trunc(x), na.rm = TRUE))) {
    return(invisible())
  }
  what <- if (max(abs(r)) <= day_count_max) {
    c("", "the days since 1970-01-01 of a Date", "", paste0(
      "For the quarters of days, use `quarter_number(as.Date(x))` (before ",
      "R 4.3, `as.Date(x, origin = \"1970-01-01\")`)."
    ))
  } else {
    c(" or the days of dates before the year 10000",
      "the seconds since 1970-01-01 00:00 UTC of a date-time",
      ", or dates written as numbers, such as 20200331", paste0(
        "For the quarters of seconds, use `quarter_number(.POSIXct(x, tz))`, ",
        "`tz` being the time zone they had; for dates written as numbers, ",
        "`quarter_number(as.Date(as.character(x), \"%Y%m%d\"))`."
      ))
  }
  warning(plovenix_condition(
    "warning", "day_counts",
    sprintf(paste0(
      "`x` holds only whole numbers, from %s to %s, too far from 0 to be the ",
      "years of decimal times%s: they look like %s that lost its class, as ",
      "`ifelse()` and `sapply()` drop it%s, and their quarters would all be ",
      "1.\n%s"
    ), format(r[[1L]], digits = 15L), format(r[[2L]], digits = 15L), what[[1L]],
    what[[2L]], what[[3L]], what[[4L]]),
    call, range = as.double(r)
  ))
}

# In the order in which the calendar entry numbers its forms.
quarter_types <- c("quarter", "year.quarter", "date_first", "date_last", "label")

# The form that `type`, `fiscal_start` and `with_year` ask for, refused in
# the name of `call` unless they are among those lubridate's quarter()
# knows. `with_year = TRUE` is lubridate's older way to ask for
# "year.quarter"; lubridate lets it override any other type given, which is
# refused here as the contradiction it is. `own_start` says that
# `fiscal_start` is the attribute of `x`, not the argument.
checked_form <- function(type, fiscal_start, call, with_year = FALSE,
                         type_given = TRUE, own_start = FALSE) {
  if (!(is.character(type) && length(type) == 1L && type %in% quarter_types)) {
    stop_plovenix("argument", paste0(
      "`type` must be \"quarter\", \"year.quarter\", \"date_first\", ",
      "\"date_last\" or \"label\", not ", shown(type), "."
    ), call, argument = "type")
  }
  if (!is_month(fiscal_start)) {
    stop_plovenix("argument", if (own_start) {
      paste0(
        "`x` is a yearquarter whose `fiscal_start` attribute is not a month, ",
        "a single whole number from 1 to 12, but ", shown(fiscal_start), ".\n",
        "Give `fiscal_start` to read it in a year that starts in that month."
      )
    } else {
      paste0(
        "`fiscal_start` must be a month, a single whole number from 1 to 12, ",
        "not ", shown(fiscal_start), "."
      )
    }, call, argument = "fiscal_start")
  }
  if (!(is.logical(with_year) && length(with_year) == 1L && !is.na(with_year) &&
        !is.object(with_year))) {
    stop_plovenix("argument", paste0(
      "`with_year` must be TRUE or FALSE, not ", shown(with_year), "."
    ), call, argument = "with_year")
  }
  if (with_year) {
    if (type_given && type != "year.quarter") {
      stop_plovenix("argument", paste0(
        "`with_year = TRUE` asks for `type = \"year.quarter\"`, but `type` is ",
        shown(type), ".\nGive one of them: `type` alone says which form."
      ), call, argument = "with_year")
    }
    type <- "year.quarter"
  }
  list(type = type, fiscal_start = as.integer(fiscal_start))
}

is_month <- function(value) {
  is.numeric(value) && !is.object(value) && length(value) == 1L && value %in% 1:12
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
  } else if (is.double(value) && length(value) == 1L && is.finite(value) &&
             as.double(sprintf("%.15g", value)) != value) {
    # deparse() keeps 15 digits: 1 - 1e-16 would show as 1.
    sprintf("%.17g", value)
  } else {
    paste(deparse(value, nlines = 1L), collapse = "")
  }
}
