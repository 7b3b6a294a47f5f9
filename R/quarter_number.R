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
#' @section Day counts without their class:
#' `ifelse()`, `sapply()` and `c()` with numbers drop a `Date`'s class and
#' leave its count of days since 1970-01-01, which as a decimal time is
#' read as a year: 20209 is quarter 1, label "20209 Q1". A plain numeric
#' vector, without a class, whose values are all whole numbers at least
#' 3000 from 0 gets a warning of class `"plovenix_warning_day_counts"` (a
#' `"plovenix_warning"`) that names `as.Date(x)` (before R 4.3,
#' `as.Date(x, origin = "1970-01-01")`), with the smallest and largest
#' value in its field `range`. The decimal times users hold are years below
#' 3000, while the days of dates from 1978-03-20 on, and to 1961-10-15,
#' are at least 3000 from 0; a vector holding a fraction, a value nearer to
#' 0 or none but `NA` is not warned, and neither is a classed vector, such
#' as a series' time index. The test looks at the first value first, so a
#' vector that starts with a decimal time or a fraction is never read
#' twice, and one that starts with `NA` is not warned. Whole numbers beyond 2932896
#' (9999-12-31) from 0 are no days that users hold: the warning names
#' instead the seconds of a date-time that lost its class,
#' `.POSIXct(x, tz)` in the time zone `tz` they had, and dates written as
#' numbers such as 20200331, `as.Date(as.character(x), "%Y%m%d")`. The
#' result is that of the numbers as they are. [quarter_position()] and
#' [set_quarter_position()] warn alike, as positions of whole numbers are
#' all 1.
#'
#' @section Dates and date-times:
#' A `Date` (fractional days included: a day's fraction stays in its day),
#' data.table's `IDate`, tsibble's `yearquarter` and `yearmonth` (which
#' count days as a `Date` does), a `POSIXct` and a `POSIXlt` give the
#' quarter of their calendar date, equal to `lubridate::quarter(x, type,
#' fiscal_start)` (a `yearquarter` in its own fiscal year: see "The
#' forms"). A `POSIXct` is read in its own time zone, its `tzone`
#' attribute, where none or `""` is the zone R runs in: 23:30 on 31 March
#' in New York is in the first quarter, although it is 03:30 on 1 April in
#' UTC. The zone is read at each call, so a change of `TZ` between calls is
#' followed. Every date and date-time is counted in compiled code, exactly
#' for every day whose year R can hold: in a zone other than UTC, the
#' quarter of a time's local date lies between those of the time shifted
#' by the largest offsets from UTC any zone can have (-24:59:59 to
#' +25:59:59), and only the times where those two differ, within about a
#' day of a quarter's start, go through R's own [as.POSIXlt()]; so the
#' quarter is the one `as.POSIXlt()` gives. A `POSIXlt` gives the date that
#' its components show, as [format()] shows it, the same on every release
#' of R, also where they are not normalised: day 50 of February is in
#' March, and hour 25 of 31 March in April; a second from 60 up to 61 is a
#' leap second and stays in its minute. `NA` in any of its components, like
#' `NA`, gives `NA`. The result is a plain vector with the names of `x`.
#' `ts.eps` plays no part, but is checked all the same.
#'
#' R's date-times hold the year less 1900 in an integer, so about 2.1
#' billion years either side of year 0: a day or a second beyond those years
#' (more than about 7.84e11 days from 1970) gives `NA`, as [as.POSIXlt()]
#' and `lubridate::quarter()` give it from R 4.2 on. On R 4.0, whose
#' [as.POSIXlt()] counts the days of a `Date` in an integer, a `Date` more
#' than 2^31 days (about 5.9 million years) from 1970 comes out on a wrong
#' day, and `lubridate::quarter()`, which reads that day, gives its quarter
#' (2 for `as.Date(1e10)`, whose true quarter is 1); `quarter_number()`
#' gives the true quarter there, and `NA` beyond the years R holds.
#'
#' How each class is read comes from the table of class rules, the same
#' table whose date classes [quarter_position()] refuses: a class counts as
#' the first of its classes there, so data.table's `IDate` is read as days
#' with or without `Date` among its classes, and a subclass of `POSIXct`
#' by its seconds, as R's own `POSIXct` counts them, whatever its own
#' methods do. A date whose values are not numbers (a `Date` holding text
#' or a list) is refused with an error of class `"plovenix_error_class"`.
#'
#' @section The forms:
#' `type = "quarter"` gives integers, 1 to 4. `type = "year.quarter"` gives
#' the year with the quarter as `year + quarter / 10`, a double such as
#' 2026.1, as lubridate's `quarter()` does. `type = "date_first"` and
#' `type = "date_last"` give the first and the last day of the quarter as
#' a `Date`, as lubridate's `quarter()` does (and `floor_date(x,
#' "quarter")` for the first). `type = "label"` gives text, "2026 Q1", as
#' zoo prints a `yearqtr`. `with_year = TRUE`, lubridate's older way to ask
#' for the year with the quarter, gives `type = "year.quarter"`; given with
#' any other `type`, which lubridate would silently override, it is refused.
#'
#' With `fiscal_start`, the year starts in that month, 1 to 12, and is
#' named after the calendar year in which it ends: with `fiscal_start = 7`,
#' July to September 2025 are the first quarter of 2026, which starts on
#' 1 July 2025. `fiscal_start = 12` gives the meteorological seasons:
#' December to February is quarter 1.
#'
#' A tsibble `yearquarter` keeps the month that starts its year in its
#' `fiscal_start` attribute, and prints in that year: July 2020 of
#' `yearquarter(d, fiscal_start = 7)` prints as "2021 Q1". Unless
#' `fiscal_start` is given, it is read in that year, so that its quarters
#' and labels are those it prints; a `fiscal_start` given wins. (The tests
#' build such values by their class and attribute, as tsibble is not
#' among the packages they need.)
#'
#' Decimal times give the first and last days of the quarter that the
#' tolerance puts them in, counted from the same boundary as the quarter
#' and the year: April 2041 of a monthly index, held as
#' 2041.2499999999998, starts on 2041-04-01. Days whose year R's
#' date-times cannot hold are `NA`, as for dates, although the other forms
#' of decimal times reach any year.
#'
#' @section Series on and off the quarters:
#' The time index of a series gives the calendar quarters of its
#' observations when its frequency is 1 or 2 (each observation starts a
#' quarter), the reciprocal of a whole number (one observation every so
#' many years), or a multiple of 4 that counts no days or weeks: quarterly
#' (4), monthly (12), half-monthly (24), ten-daily (36) series and the
#' like, whose every quarter starts an observation. Other frequencies put
#' no quarter boundary on the grid, and the time index of such a series
#' gets a warning of class `"plovenix_warning_off_quarters"` (a
#' `"plovenix_warning"`, with the frequency in its field `frequency`) that
#' says why and to pass the dates: daily series (365, 365.25, 366), whose
#' 1 April lies at 90/365 = 0.2466 of a year, before the boundary at 0.25;
#' weekly ones (52, 365.25 / 7), as a year is not a whole number of weeks;
#' a frequency of 7, whose unit is a week; and every other, such as 3, 6 or
#' a multiple of 7, 52, 365, 365.25 or 366 (28, 168, 1460, 8760). Refused
#' as data, such a series gets the same reason, and advice to pass the dates
#' of its observations instead of `time(x)`; so does a zoo `zooreg` whose
#' index is decimal times of such a frequency, instead of `zoo::index(x)`.
#' A frequency of 24 or 48 whose unit is a day (hourly data) cannot be told
#' from half-months by its frequency: pass its date-times.
#'
#' @section Series off their grid:
#' The time index of a series on the quarters whose start lies off the
#' series' grid, by more than `getOption("ts.eps")` as R's own [start()]
#' judges it, gets a warning of class `"plovenix_warning_off_grid"` (a
#' `"plovenix_warning"`): `cycle()` rounds such a start onto the grid, so
#' its quarters and those of the index can differ. The warning says where
#' `cycle()` puts the start, how to build the series on its grid,
#' `ts(..., start = c(year, period))`, and that the dates can be passed
#' instead. A series on its grid gets no warning.
#'
#' @section Classed input:
#' Other classes are checked as [quarter_position()] checks them (see its
#' sections "Classed input" and "Other types"): classes whose numbers are
#' neither decimal times nor dates are refused with an error of class
#' `"plovenix_error_class"`, a series' own time index, such as `time(x)`,
#' is accepted, and zoo's `yearqtr` and `yearmon` give plain vectors.
#'
#' `x` is never modified. Decimal times, dates and date-times are read in
#' one pass of compiled code.
#'
#' @param x A double, integer, logical, complex or raw vector of decimal
#'   times, or a date or date-time vector (see "Dates and date-times").
#' @param type The form of the result: `"quarter"`, `"year.quarter"`,
#'   `"date_first"`, `"date_last"` or `"label"` (see "The forms").
#' @param fiscal_start The month, 1 to 12, in which the year starts. For a
#'   tsibble `yearquarter`, the month its own `fiscal_start` attribute
#'   names unless given.
#' @param ts.eps For decimal times, the tolerance, in the unit of `x`,
#'   within which a value counts as on a quarter boundary: a single number
#'   from 0 to below 0.125. `getOption("ts.eps")` is 1e-05 unless set
#'   otherwise.
#' @param with_year `TRUE` for `type = "year.quarter"`, as lubridate takes
#'   it; `FALSE` leaves `type` as it is.
#' @return For `type = "quarter"`, an integer vector of the same length as
#'   `x`, with the values 1 to 4 and `NA`; for `"year.quarter"` a double
#'   vector, for `"label"` a character vector. For decimal times these keep
#'   the attributes that [quarter_position()] keeps, so the time index of a
#'   series gives a series, as [cycle()] does; for dates and date-times
#'   they keep the names. For `"date_first"` and `"date_last"`, a `Date`
#'   with the names of `x`.
#'
#'   An unknown `type`, a `fiscal_start` that is not a month, or a
#'   `with_year` that is not `TRUE` or `FALSE` or that contradicts `type`,
#'   is an error of class `"plovenix_error_argument"` that says what is
#'   allowed; so is a `ts.eps` that is no tolerance, and a `yearquarter`
#'   whose `fiscal_start` attribute is no month, where none is given.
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
#' # The first and last days of their quarters
#' quarter_number(d, type = "date_first")
#' quarter_number(d, type = "date_last", fiscal_start = 2)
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
#' # A daily index is not on the quarters: pass the dates
#' daily <- ts(1:365, start = 2010, frequency = 365)
#' q <- quarter_number(time(daily))
#' days <- seq(as.Date("2010-01-01"), by = "day", length.out = length(daily))
#' sum(as.vector(q) != quarter_number(days))
#'
#' # Days that lost their class warn; as.Date() gives their quarters
#' ends <- ifelse(c(TRUE, FALSE), as.Date("2025-05-01"), as.Date("1999-12-31"))
#' quarter_number(ends)
#' quarter_number(as.Date(ends, origin = "1970-01-01"))
#'
#' # A shifted index is data, not a series' own index: pass its values
#' shifted <- time(UKgas) + 0.25
#' try(quarter_number(shifted))
#' quarter_number(as.vector(shifted))[1:8]
# ts.eps, as R's own ts() and window() name it.
quarter_number <- function(x, type = "quarter", fiscal_start = 1,
                           ts.eps = getOption("ts.eps", 1e-5), # nolint: object_name_linter.
                           with_year = FALSE) {
  # The common calls, a plain double or a plain Date alone, kept cheap: for
  # the double the entry reads the option ts.eps and checks it, and gives
  # NULL for any other x, or a tolerance it refuses, which the path below
  # names. Day counts without their class are warned, by their first
  # value, as check_days() does.
  if (nargs() == 1L) {
    out <- .Call(plovenix_rcpp_qtnumber, x, NULL)
    if (!is.null(out)) {
      if (length(x) && (x[[1L]] >= day_count_min || x[[1L]] <= -day_count_min) &&
          !is.na(x[[1L]])) {
        warn_day_counts(x, sys.call())
      }
      return(out)
    }
    if (is.double(x) && identical(oldClass(x), "Date")) {
      return(.Call(plovenix_calendar, x, 1L, 1L, 0L))
    }
  }
  call <- sys.call()
  own <- if (missing(fiscal_start)) own_fiscal_start(x)
  form <- checked_form(type, if (is.null(own)) fiscal_start else own, call,
                       with_year = with_year, type_given = !missing(type),
                       own_start = !is.null(own))
  eps <- checked_ts_eps(ts.eps, call)
  if (is.object(x)) {
    days <- calendar_days(x, call, form$fiscal_start)
    if (!is.null(days)) return(quarters_of_days(days, form))
  }
  if (!is.double(x) || is.object(x)) {
    x <- check_input(x, "quarter_number", call)
    if (inherits(x, "ts")) warn_off_grid(x, call)
  } else {
    check_days(x, call)
  }
  if (form$type == "quarter" && form$fiscal_start == 1L) {
    return(.Call(plovenix_rcpp_qtnumber, x, eps))
  }
  decimal_form(x, form, eps)
}

# The fiscal start that a class keeps with its values, where it prints
# them in that year: tsibble's yearquarter.
own_fiscal_start <- function(x) {
  if (inherits(x, "yearquarter")) attr(x, "fiscal_start", exact = TRUE)
}

# The days, or seconds in UTC, of a date or date-time `x`, and how many of
# them make a day; NULL where `x` is neither. How a class is read comes
# from its row of class_rules. A date-time in another zone gives, for each
# time, a day in the same quarter of a year that starts in month
# `fiscal_start` as its local date; a POSIXlt the days its components
# show. What holds no numbers is refused in the name of `call`.
calendar_days <- function(x, call, fiscal_start = 1L) {
  # How to read `x`, by the first of its classes in the rules; .class2()
  # is the class that S3 dispatch uses, as inherits() reads it.
  reads <- NULL
  for (cls in .class2(x)) {
    reads <- calendar_reads[[cls]]
    if (!is.null(reads)) break
  }
  if (is.null(reads)) return(NULL)
  if (reads == "fields") return(list(values = lt_days(x), per_day = 1L))
  values <- calendar_values(x, call)
  if (reads == "days") return(list(values = values, per_day = 1L))
  tz <- attr(x, "tzone")[1L]
  if (!is.null(tz) && tz %in% c("UTC", "GMT")) {
    return(list(values = values, per_day = 86400L))
  }
  list(values = zone_days(values, tz, fiscal_start), per_day = 1L)
}

# The numbers of a date class as the compiled code reads them, doubles or
# integers: logical ones, as `.Date(NA)` holds, count NA, 0 or 1. A date
# whose values are not numbers (text, a list) counts nothing.
calendar_values <- function(x, call) {
  values <- unclass(x)
  type <- typeof(values)
  if (type %in% c("double", "integer")) return(values)
  if (type == "logical") {
    storage.mode(values) <- "double"
    return(values)
  }
  cls <- class(x)[[1L]]
  stop_plovenix("class", sprintf(paste0(
    "`x` has class \"%s\", but holds values of type \"%s\", not the numbers ",
    "of a date or date-time.\nBuild dates from text with `as.Date()` or ",
    "`as.POSIXct()`: `as.Date(unclass(x))` for a Date holding text."
  ), cls, type), call, class_name = cls, type = type)
}

# Compiled code brackets each local day between the UTC days of the
# largest offsets any zone can have; R's own conversion, in the zone `tz`
# as it is now (NULL or "" is the session's), gives the days of the few
# times whose quarter the bracket leaves open.
zone_days <- function(seconds, tz, fiscal_start) {
  if (is.integer(seconds)) storage.mode(seconds) <- "double"
  days <- .Call(plovenix_zone_days, seconds, fiscal_start)
  at <- attr(days, "unresolved")
  if (!is.null(at)) {
    attr(days, "unresolved") <- NULL
    days[at] <- lt_days(as.POSIXlt(.POSIXct(seconds[at], tz)))
  }
  days
}

lt_fields <- c("sec", "min", "hour", "mday", "mon", "year")

# The days that format() shows for the components of a POSIXlt, however
# unnormalised; its zone plays no part in its date.
lt_days <- function(x) {
  fields <- unclass(x)[lt_fields]
  for (i in seq_along(fields)) {
    if (!is.integer(fields[[i]]) && !is.double(fields[[i]])) {
      fields[[i]] <- as.double(fields[[i]])
    }
  }
  .Call(plovenix_lt_days, fields, names(x))
}

# The form's number is its place in quarter_types, less one: the calendar
# entry's numbering.
quarters_of_days <- function(days, form) {
  values <- days$values
  out <- .Call(plovenix_calendar, values, days$per_day, form$fiscal_start,
               match(form$type, quarter_types) - 1L)
  if (form$type %in% day_types) oldClass(out) <- "Date"
  out
}

day_types <- c("date_first", "date_last")

# The year with its quarter, its label, or its first or last day, of
# decimal times: the quarter of each value from the kernel, and its year
# from the same boundary, so the two agree. With k the boundary counted,
# 4 * x - k lies in (-1/2, 1), and the quarter gives k's remainder.
decimal_form <- function(x, form, eps) {
  w <- as.double(x)
  shift <- form$fiscal_start - 1L
  if (shift) w <- w - shift / 12
  out <- .Call(plovenix_rcpp_qtnumber, w, eps)
  if (form$type == "quarter") {
    attributes(out) <- attributes(x)
    return(out)
  }
  year <- round((4 * w - out + 1) / 4)
  # NaN less NA is NaN or NA, by platform and release.
  year[is.na(out)] <- NA
  if (form$type %in% day_types) return(quarter_days(year, out, shift, form, names(x)))
  year <- year + (shift != 0L)
  out <- if (form$type == "year.quarter") year + out / 10 else quarter_label(year, out)
  attributes(out) <- attributes(x)
  out
}

# The first or last day, as a Date with `names`, of quarter `quarter` of
# `year` in a year that starts `shift` months after January: the
# calendar's, of a day in the middle of that quarter, 45 days after its
# first month begins by the mean Gregorian month (the months' first days
# lie within 3 days of that mean).
quarter_days <- function(year, quarter, shift, form, names) {
  months <- 12 * (year - 1970) + 3 * (quarter - 1L) + shift
  out <- quarters_of_days(list(values = months * (146097 / 4800) + 45, per_day = 1L), form)
  names(out) <- names
  out
}

# "2026 Q1", as zoo prints a yearqtr; the calendar entry writes the same.
quarter_label <- function(year, quarter) {
  out <- sprintf("%.0f Q%.0f", year, quarter)
  out[is.na(year)] <- NA_character_
  out
}

# Warns where `x`, the time index of a series, starts off the series' grid,
# as start() judges it; cycle() rounds such a start onto the grid.
warn_off_grid <- function(x, call) {
  tsp <- attr(x, "tsp")
  eps <- ts_eps(call)
  frequency <- tsp[[3L]]
  if (!on_quarters(frequency, eps)) return(warn_off_quarters(frequency, call))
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

# Warns where `x` is the time index of a series whose frequency puts no
# quarter boundary on its grid (on_quarters()): its decimal times are then
# not the calendar dates of its observations.
warn_off_quarters <- function(frequency, call) {
  off <- off_quarters(frequency)
  warning(plovenix_condition(
    "warning", "off_quarters",
    sprintf(paste0(
      "`x` is the time index of a series of frequency %s, which puts no ",
      "quarter boundary on its grid: %s, so the quarters of its decimal times ",
      "are not the calendar quarters of its observations.\nPass their dates ",
      "instead: `quarter_number()` takes a Date or a date-time%s."
    ), format(frequency, digits = 10L), off[["why"]], off[["dates"]]),
    call, frequency = frequency
  ))
}
