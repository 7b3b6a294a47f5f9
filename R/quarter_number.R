#' Quarter numbers of decimal times
#'
#' Gives, for every decimal time value (a whole part plus a fraction of one
#' unit), the quarter it falls in, as an integer from 1 to 4: 1 for
#' fractions from 0 up to 0.25, 2 from 0.25 up to 0.5, 3 from 0.5 up to
#' 0.75 and 4 from 0.75 up to 1.
#'
#' A value within `ts.eps` of a quarter boundary counts as on it, as R's
#' own time series functions compare times within `getOption("ts.eps")`.
#' The time index of a series is built by arithmetic and carries rounding
#' error: `time()` of a monthly series that starts in April 2018 holds
#' 2041.2499999999998 for April 2041, whose quarter position is just below
#' 2. With the tolerance every month of every monthly index, and every zoo
#' `yearmon`, gets its calendar quarter, where `floor()` of
#' [quarter_position()] gets some months wrong; and 2020.999999999999,
#' within the tolerance of 2021, is quarter 1, not quarter 4.
#'
#' The rule: with `k` the whole number nearest `4 * x` where `x` lies
#' within `ts.eps` of `k / 4`, and `floor(4 * x)` otherwise, the quarter is
#' `k %% 4 + 1`. A negative value counts upwards from the next lower whole
#' number, as for [quarter_position()]: -0.25 is quarter 4. `ts.eps = 0`
#' gives the quarter of the exact value. A tolerance of 1/8 or more puts
#' every value on its nearest boundary. `NA`, `NaN` and infinite values
#' give `NA`.
#'
#' `x` is read in one pass of compiled code and never modified. The
#' tolerance is read here, in R, and handed to the compiled code, which
#' reads no options.
#'
#' @section Classed input:
#' `x` is checked as [quarter_position()] checks it (see its sections
#' "Classed input" and "Other types"): classes whose numbers are not decimal
#' times are refused with an error of class `"plovenix_error_class"`, a
#' series' own time index, such as `time(x)`, is accepted, and zoo's
#' `yearqtr` and `yearmon` give plain integers.
#'
#' @inheritParams quarter_position
#' @param ts.eps The tolerance, in the unit of `x`, within which a value
#'   counts as on a quarter boundary: a single number from 0 to below
#'   0.125, less than half a quarter, so that no value is near two.
#'   `getOption("ts.eps")` is 1e-05 unless set otherwise. Anything else is
#'   an error of class `"plovenix_error_argument"`.
#' @return An integer vector of the same length as `x`, with the values 1
#'   to 4 and `NA`, and the attributes that [quarter_position()] keeps: the
#'   time index of a series gives an integer series, as [cycle()] does.
#' @seealso [quarter_position()] for the position within the quarters,
#'   fractions included; [cycle()] for the position of each observation of a
#'   regular time series.
#' @export
#' @examples
#' quarter_number(c(2020, 2020.1, 2020.25, 2020.6, 2020.99, NA, Inf, -0.25))
#'
#' # Every month of a monthly index gets its calendar quarter
#' s <- ts(1:360, start = c(2018, 4), frequency = 12)
#' q <- quarter_number(time(s))
#' identical(as.vector(q), as.integer((cycle(s) - 1) %/% 3 + 1))
#' # floor() of the positions gets some months wrong
#' sum(floor(quarter_position(time(s))) != q)
#'
#' # The time index of a quarterly series gives an integer series
#' quarter_number(time(ts(1:6, start = c(2020, 3), frequency = 4)))
#'
#' # Within ts.eps of a boundary counts as on it
#' quarter_number(2020.999999999999)
#' quarter_number(2020.999999999999, ts.eps = 0)
#'
#' # A shifted index is data, not a series' own index: pass its values
#' shifted <- time(UKgas) + 0.25
#' try(quarter_number(shifted))
#' quarter_number(as.vector(shifted))[1:8]
#'
#' # zoo's yearmon gives plain integers
#' if (requireNamespace("zoo", quietly = TRUE)) {
#'   quarter_number(zoo::as.yearmon(c("2020-01", "2020-04", "2020-12")))
#' }
# ts.eps, as R's own ts() and window() name it.
quarter_number <- function(x, ts.eps = getOption("ts.eps", 1e-5)) { # nolint: object_name_linter.
  if (!is.double(x) || is.object(x)) {
    x <- check_input(x, "quarter_number", in_place = FALSE, call = sys.call())
  }
  .Call(plovenix_rcpp_qtnumber, x, checked_ts_eps(ts.eps, sys.call()))
}
