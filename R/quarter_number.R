#' Quarter numbers of decimal times, dates and date-times
#'
#' Gives the quarter that each value falls in, as an integer from 1 to 4,
#' or the year with its quarter: of a decimal time (a whole part plus a
#' fraction of one unit, such as the time index of a series), the quarter
#' of the fraction; of a date or a date-time, its calendar quarter, or the
#' quarter of a year that starts in another month.
#'
#' @section Decimal times:
#' The quarter of a decimal time is 1 for fractions from 0 up to 0.25, 2
#' from 0.25 up to 0.5, 3 from 0.5 up to 0.75 and 4 from 0.75 up to 1.
#'
#' A value within `ts.eps` of a quarter boundary counts as on it, as R's
#' own time series functions compare times within `getOption("ts.eps")`.
#' The time index of a series is built by arithmetic and carries rounding
#' error: `time()` of a monthly series that starts in April 2018 holds
#' 2041.2499999999998 for April 2041, whose quarter position is just below
#' 2. With the tolerance every month of every monthly index, and every zoo
#' `yearmon`, gets its calendar quarter, where `floor()` of
#' [quarter_position()] gets some months wrong; and 2020.999999999999,
#' within the tolerance of 2021, is quarter 1 of 2021, not quarter 4 of
#' 2020. The year of `type = "year.quarter"` goes by the same rule, so
#' that the two always agree.
#'
#' The rule: with `k` the whole number nearest `4 * x` where `x` lies
#' within `ts.eps` of `k / 4`, and `floor(4 * x)` otherwise, the quarter is
#' `k %% 4 + 1` and the year `k %/% 4`. A negative value counts upwards from
#' the next lower whole number, as for [quarter_position()]: -0.25 is
#' quarter 4. `ts.eps = 0` gives the quarter of the exact value; a
#' tolerance must be below 1/8, half a quarter, so that no value is within
#' it of two boundaries. `NA`, `NaN` and infinite values give `NA`.
#' `fiscal_start` moves the boundaries by whole months, taking the unit of
#' `x` as a year: the quarters are those of `x - (fiscal_start - 1) / 12`.
#'
#' A decimal date, such as `lubridate::decimal_date()` makes, is not a
#' time index on the quarters: it counts the day of the year over the days
#' in the year, so 1 April 2010 is 2010 + 90/365 = 2010.2466, before
#' 2010.25, and 1 and 2 April, 1 and 2 July and 1 October fall in the
#' quarter before. Pass the `Date` itself, which gives its calendar quarter
#' on every day. A series built with `ts(..., start = decimal_date(d))`
#' starts off its grid in the same way: `quarter_number()` of its time index
#' warns (see "Series off their grid").
#'
#' @section Dates and date-times:
#' A `Date` (fractional days included: a day's fraction stays in its day),
#' data.table's `IDate`, tsibble's `yearquarter` and `yearmonth` (which
#' count days as a `Date` does), a `POSIXct` and a `POSIXlt` give the
#' quarter of their calendar date, equal to `lubridate::quarter(x, type,
#' fiscal_start)`. A `POSIXct` is read in its own time zone, its `tzone`
#' attribute, where none or `""` is the zone R runs in: 23:30 on 31 March
#' in New York is in the first quarter, although it is 03:30 on 1 April in
#' UTC. Dates, and date-times in UTC, are counted in compiled code, exactly
#' for every day whose year R can hold; other time zones go through R's own
#' [as.POSIXlt()]. `NA` stays `NA`. The result is a plain vector with the
#' names of `x`. `ts.eps` plays no part, but is checked all the same.
#'
#' @section The forms:
#' `type = "quarter"` gives integers, 1 to 4. `type = "year.quarter"` gives
#' the year with the quarter as `year + quarter / 10`, a double such as
#' 2026.1, as lubridate's `quarter()` does. `type = "label"` gives text,
#' "2026 Q1", as zoo prints a `yearqtr`.
#'
#' With `fiscal_start`, the year starts in that month, 1 to 12, and is
#' named after the calendar year in which it ends: with `fiscal_start = 7`,
#' July to September 2025 are the first quarter of 2026. `fiscal_start =
#' 12` gives the meteorological seasons: December to February is quarter
#' 1.
#'
#' @section Series off their grid:
#' The time index of a series whose start lies off the series' grid, by
#' more than `getOption("ts.eps")` as R's own [start()] judges it, gets a
#' warning of class `"plovenix_warning_off_grid"` (a `"plovenix_warning"`):
#' `cycle()` rounds such a start onto the grid, so its quarters and those
#' of the index can differ. The warning says where `cycle()` puts the start,
#' how to build the series on its grid, `ts(..., start = c(year, period))`,
#' and that the dates can be passed instead. A series on its grid gets no
#' warning.
#'
#' @section Classed input:
#' Other classes are checked as [quarter_position()] checks them (see its
#' sections "Classed input" and "Other types"): classes whose numbers are
#' neither decimal times nor dates are refused with an error of class
#' `"plovenix_error_class"`, a series' own time index, such as `time(x)`,
#' is accepted, and zoo's `yearqtr` and `yearmon` give plain vectors.
#'
#' `x` is never modified. Decimal times, dates and date-times in UTC are
#' read in one pass of compiled code; date-times in other zones first go
#' through R's [as.POSIXlt()].
#'
#' @param x A double, integer, logical, complex or raw vector of decimal
#'   times, or a date or date-time vector (see "Dates and date-times").
#' @param type The form of the result: `"quarter"`, `"year.quarter"` or
#'   `"label"` (see "The forms").
#' @param fiscal_start The month, 1 to 12, in which the year starts.
#' @param ts.eps For decimal times, the tolerance, in the unit of `x`,
#'   within which a value counts as on a quarter boundary: a single number
#'   from 0 to below 0.125. `getOption("ts.eps")` is 1e-05 unless set
#'   otherwise.
#' @return For `type = "quarter"`, an integer vector of the same length as
#'   `x`, with the values 1 to 4 and `NA`; for `"year.quarter"` a double
#'   vector, for `"label"` a character vector. For decimal times it keeps
#'   the attributes that [quarter_position()] keeps, so the time index of a
#'   series gives a series, as [cycle()] does; for dates and date-times it
#'   keeps the names.
#'
#'   An unknown `type`, or a `fiscal_start` that is not a month, is an error
#'   of class `"plovenix_error_argument"` that says what is allowed; so is a
#'   `ts.eps` that is no tolerance.
#' @seealso [quarter_position()] for the position within the quarters,
#'   fractions included; [cycle()] for the position of each observation of a
#'   regular time series.
#' @export
#' @examples
#' quarter_number(c(2020, 2020.1, 2020.25, 2020.6, 2020.99, NA, Inf, -0.25))
#'
#' # Dates and date-times give their calendar quarter
#' d <- as.Date(c("2025-03-31", "2025-04-01", "2025-07-01", "2025-12-31"))
#' quarter_number(d)
#' quarter_number(d, type = "year.quarter")
#' quarter_number(d, type = "label", fiscal_start = 7)
#' # In the time zone of the date-time
#' quarter_number(as.POSIXct("2025-03-31 23:30", tz = "America/New_York"))
#'
#' # A decimal date is not on the quarters: pass the Date itself
#' days <- seq(as.Date("2010-01-01"), as.Date("2010-12-31"), by = "day")
#' decimal <- 2010 + (as.numeric(format(days, "%j")) - 1) / 365
#' sum(quarter_number(decimal) != quarter_number(days))
#'
#' # Every month of a monthly index gets its calendar quarter
#' s <- ts(1:360, start = c(2018, 4), frequency = 12)
#' q <- quarter_number(time(s))
#' identical(as.vector(q), as.integer((cycle(s) - 1) %/% 3 + 1))
#'
#' # The year with the quarter goes by the same tolerance
#' quarter_number(2025.9999999999998, type = "year.quarter")
#'
#' # The time index of a quarterly series gives an integer series
#' quarter_number(time(ts(1:6, start = c(2020, 3), frequency = 4)))
#'
#' # A series that starts off its grid warns
#' off <- ts(1:4, start = 2010 + 90 / 365, frequency = 4)
#' q <- quarter_number(time(off))
#' as.vector(q)
#' as.vector(cycle(off))
#'
#' # A shifted index is data, not a series' own index: pass its values
#' shifted <- time(UKgas) + 0.25
#' try(quarter_number(shifted))
#' quarter_number(as.vector(shifted))[1:8]
# ts.eps, as R's own ts() and window() name it.
quarter_number <- function(x, type = "quarter", fiscal_start = 1,
                           ts.eps = getOption("ts.eps", 1e-5)) { # nolint: object_name_linter.
  # The common calls, a plain double or a plain Date alone, kept cheap: for
  # the double the entry reads the option ts.eps and checks it, and gives
  # NULL for any other x, or a tolerance it refuses, which the path below
  # names.
  if (nargs() == 1L) {
    out <- .Call(plovenix_rcpp_qtnumber, x, NULL)
    if (!is.null(out)) return(out)
    if (is.double(x) && identical(oldClass(x), "Date")) {
      return(.Call(plovenix_calendar, x, 1L, 1L, FALSE))
    }
  }
  call <- sys.call()
  form <- checked_form(type, fiscal_start, call)
  eps <- checked_ts_eps(ts.eps, call)
  if (is.object(x)) {
    days <- calendar_days(x)
    if (!is.null(days)) return(quarters_of_days(checked_days(days, call), form))
  }
  if (!is.double(x) || is.object(x)) {
    x <- check_input(x, "quarter_number", call)
    if (inherits(x, "ts")) warn_off_grid(x, call)
  }
  if (form$type == "quarter" && form$fiscal_start == 1L) {
    return(.Call(plovenix_rcpp_qtnumber, x, eps))
  }
  decimal_form(x, form, eps)
}

# The days, or seconds in UTC, of a date or date-time `x`, and how many of
# them make a day; NULL where `x` is neither. Other time zones go through
# R's own conversion to the local date.
calendar_days <- function(x) {
  if (inherits(x, "POSIXct")) {
    tz <- attr(x, "tzone")[1L]
    if (!is.null(tz) && tz %in% c("UTC", "GMT")) {
      return(list(values = unclass(x), per_day = 86400L))
    }
    x <- as.POSIXlt(x)
  }
  if (inherits(x, "POSIXlt")) {
    days <- as.Date(x)
    names(days) <- names(x)
    return(list(values = unclass(days), per_day = 1L))
  }
  if (inherits(x, c("Date", "yearquarter", "yearmonth"))) {
    return(list(values = unclass(x), per_day = 1L))
  }
  NULL
}

quarters_of_days <- function(days, form) {
  values <- days$values
  out <- .Call(plovenix_calendar, values, days$per_day, form$fiscal_start,
               form$type != "quarter")
  if (form$type != "label") return(out)
  year <- floor(out)
  quarter_label(year, round((out - year) * 10), out)
}

# The year with its quarter, or its label, of decimal times: the quarter
# of each value from the kernel, and its year from the same boundary, so
# the two agree. With k the boundary counted, 4 * x - k lies in (-1/2, 1),
# and the quarter gives k's remainder.
decimal_form <- function(x, form, eps) {
  w <- as.double(x)
  shift <- form$fiscal_start - 1L
  if (shift) w <- w - shift / 12
  out <- .Call(plovenix_rcpp_qtnumber, w, eps)
  if (form$type != "quarter") {
    year <- round((4 * w - out + 1) / 4) + (shift != 0L)
    # NaN less NA is NaN or NA, by platform and release.
    year[is.na(out)] <- NA
    out <- if (form$type == "year.quarter") year + out / 10 else quarter_label(year, out)
  }
  attributes(out) <- attributes(x)
  out
}

# "2026 Q1", as zoo prints a yearqtr, with the attributes of `like`.
quarter_label <- function(year, quarter, like = year) {
  out <- sprintf("%.0f Q%.0f", year, quarter)
  out[is.na(year)] <- NA_character_
  attributes(out) <- attributes(like)
  out
}

# Warns where `x`, the time index of a series, starts off the series' grid,
# as start() judges it; cycle() rounds such a start onto the grid.
warn_off_grid <- function(x, call) {
  tsp <- attr(x, "tsp")
  eps <- checked_ts_eps(getOption("ts.eps", 1e-5), call)
  frequency <- tsp[[3L]]
  periods <- tsp[[1L]] * frequency
  if (abs(frequency - round(frequency)) >= eps || abs(periods - round(periods)) < eps) {
    return(invisible())
  }
  # As cycle() rounds it.
  m <- round((tsp[[1L]] %% 1) * frequency)
  year <- floor(tsp[[1L]]) + m %/% frequency
  period <- m %% frequency + 1
  warning(plovenix_condition(
    "warning", "off_grid",
    sprintf(paste0(
      "`x` is the time index of a series that starts at %s, off the grid ",
      "of its frequency, %s: `start()` gives no period for it. `cycle()` ",
      "rounds it onto the grid, to period %s of %s, so its quarters can ",
      "differ from these.\nBuild the series on its grid, with ",
      "`ts(..., start = c(%s, %s), frequency = %s)`, or pass the dates: ",
      "`quarter_number()` takes a Date."
    ), format(tsp[[1L]], digits = 10L), round(frequency), period, year, year,
    period, round(frequency)),
    call, start = tsp[[1L]], grid_start = c(year, period)
  ))
}
