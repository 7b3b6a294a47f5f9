#' Quarter positions of decimal times
#'
#' Gives, for every decimal time value (a whole part plus a fraction of one
#' unit), its quarter position: four times the fractional part, plus one. The
#' fractions 0, 0.25, 0.5 and 0.75 of a quarterly time index come back as the
#' quarters 1, 2, 3 and 4; a fraction between quarters gives the matching
#' fractional position (a fraction of 0.1 gives 1.4), without rounding.
#'
#' The fractional part is `x - floor(x)`, so a negative value counts upwards
#' from the next lower whole number: -0.25 gives 4. `NA` stays `NA`, `NaN`
#' stays `NaN`, and an infinite value gives `NaN`. The result equals
#' `4 * (x - floor(x)) + 1` bit for bit.
#'
#' `quarter_position()` never modifies `x`: it reads `x` once and writes the
#' quarter positions into a new vector in the same pass. Use
#' [set_quarter_position()] to rewrite a large double vector in place
#' instead, and [quarter_number()] for the quarter itself, as an integer:
#' `floor()` or `round()` of the positions is wrong for some values of a
#' monthly time index.
#'
#' @section Classed input:
#' Some classes hold numbers that are not decimal times, and both functions
#' refuse them before `x` is touched, with an error that names the class
#' and says what to do instead:
#'
#' `r doc_refused_table()`
#'
#' A `ts` is refused only when its values are its data, as in
#' `quarter_position(UKgas)`. Its own time index is accepted: `time(x)`, or
#' `window()` of it, whose values run from the start of the series by
#' `1 / frequency`. The test compares the first, second and last values
#' with the series' `tsp` (within `getOption("ts.eps")`), so it costs the
#' same at any length; a series whose data agree with its time index there
#' is taken for one. A time index made into another series' values, such as
#' `time(x) + 0.25` or `stats::lag(time(x), 1)`, is refused as data, since
#' its `tsp` no longer describes its values: pass `as.vector(x)` for the
#' quarters of its values (`time(x)` of it would give those of the shifted
#' index instead). A `ts` without a start, an end and a frequency in its
#' `tsp` is refused too.
#'
#' zoo's `yearqtr` and `yearmon` are decimal times: `quarter_position()`
#' gives their quarter positions as plain doubles. It drops their class,
#' because the values are no longer times, and keeps all other attributes.
#' On a `yearqtr` the result equals zoo's `cycle()`. [set_quarter_position()]
#' refuses them, since it would leave a `yearqtr` holding quarter numbers.
#'
#' Every other class is kept as it is: the time index of a `ts` keeps its
#' `tsp` attribute and class, and so do matrices, names, S4 numeric vectors
#' and classes of your own.
#'
#' The error has class `"plovenix_error_class"`, a subclass of
#' `"plovenix_error"` and `"error"`, and carries the refused class in its
#' field `class_name`; its call is your call to `quarter_position()` or
#' `set_quarter_position()`.
#'
#' @section Other types:
#' A character vector, a list, a data frame, `NULL`, a function or any other
#' object that is not a logical, integer, double, complex or raw vector is
#' refused with an error of class `"plovenix_error_type"` that says what to
#' pass instead: for text, `quarter_number(as.Date(x))` for dates,
#' `as.numeric(x)` for numbers and `zoo::as.yearqtr(x, format = "%Y Q%q")`
#' for quarters such as "2020 Q1"; one column for a data frame. A plain
#' vector of whole numbers all at least 3000 from 0, days that lost their
#' `Date` class, warns as [quarter_number()] warns (see its section "Day
#' counts without their class"). The error is also of class
#' `"Rcpp::not_compatible"`, as errors of the package's native code are, so
#' that handlers written for it go on working, and its field `type` holds
#' the type of `x`.
#'
#' @param x A logical, integer, double, complex or raw vector. Types other
#'   than double are coerced under R's usual rules (with its warning for
#'   complex values that have imaginary parts). Any other type is an error
#'   (see "Other types").
#' @return A double vector of the same length as `x`. A double `x` keeps all
#'   of its attributes (names, dimensions, `ts` attributes, class), except
#'   the class of zoo's decimal times (see "Classed input"). A coerced
#'   `x` keeps what R's coercion keeps, which is more than [as.double()] keeps:
#'   the names of a named integer vector stay, for instance.
#'
#'   The values lie in \[1, 5\], and 5 is reached: a fraction just below 1,
#'   such as `0.9999999999999999`, gives `4 * f + 1`, which rounds up to 5.
#'   Only decimal times on the quarters give whole numbers. A monthly time
#'   index gives 1, 1.333..., 1.667, 2, ..., and a time index that carries
#'   rounding error gives positions just off them: `time()` of a monthly
#'   series from April 2018 holds 2041.2499999999998 for April 2041, whose
#'   position is 1.9999999999991. For the quarter numbers use
#'   [quarter_number()], which counts a value within
#'   `getOption("ts.eps")` of a boundary as on it, not `floor()` or
#'   `round()` of the positions.
#' @seealso [quarter_number()] for the quarter as an integer;
#'   [set_quarter_position()] for the by-reference form; [cycle()] for the
#'   position of each observation of a regular time series.
#' @export
#' @examples
#' quarter_position(c(2020, 2020.25, 2020.5, 2020.75, 2021))
#' quarter_position(c(-0.25, 1.1, NA, Inf))
#'
#' # The time index of a quarterly series gives its quarters, as cycle() does
#' q <- quarter_position(time(UKgas))
#' q[1:8]
#' identical(as.vector(q), as.double(cycle(UKgas)))
#'
#' # A monthly index gives fractional positions, and an index carrying
#' # rounding error positions just off the quarters: quarter_number() gives
#' # the quarters of both
#' m <- time(ts(1:4, start = c(2020, 1), frequency = 12))
#' quarter_position(m)
#' quarter_number(m)
#' april <- time(ts(1:360, start = c(2018, 4), frequency = 12))[277]
#' print(april, digits = 17)
#' floor(quarter_position(april))
#' quarter_number(april)
#'
#' # Dates count days, not decimal times: the error says what to use
#' d <- as.Date(c("2020-02-15", "2020-05-01"))
#' tryCatch(quarter_position(d), plovenix_error_class = conditionMessage)
#' quarters(d)
#'
#' # A series' data are not times: its time index is
#' try(quarter_position(presidents))
#' quarter_position(time(presidents))[1:6]
#'
#' # zoo's yearqtr is a decimal time: plain doubles come back
#' if (requireNamespace("zoo", quietly = TRUE)) {
#'   quarter_position(zoo::as.yearqtr(c("2020 Q1", "2020 Q2", "2020 Q3")))
#' }
quarter_position <- function(x) {
  if (!is.double(x) || is.object(x)) {
    x <- check_input(x, "quarter_position", sys.call())
  } else if (length(x) && (x[[1L]] >= day_count_min || x[[1L]] <= -day_count_min) &&
      !is.na(x[[1L]])) {
    warn_day_counts(x, sys.call())
  }
  .Call(plovenix_rcpp_qtcopy, x)
}
