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
#' `quarter_position()` never modifies `x`. Use [set_quarter_position()] to
#' rewrite a large double vector in place instead.
#'
#' @param x A logical, integer, double, complex or raw vector. Types other
#'   than double are coerced under R's usual rules (with its warning for
#'   complex values that have imaginary parts). Any other type is an error.
#' @return A double vector of the same length as `x`. A double `x` keeps all
#'   of its attributes (names, dimensions, `ts` attributes, class); a
#'   coerced `x` keeps those that [as.double()]'s underlying coercion keeps.
#' @seealso [set_quarter_position()] for the by-reference form; [cycle()]
#'   for the position of each observation of a regular time series.
#' @export
#' @examples
#' quarter_position(c(2020, 2020.25, 2020.5, 2020.75, 2021))
#' quarter_position(c(-0.25, 1.1, NA, Inf))
#'
#' # The time index of a quarterly series gives its quarters, as cycle() does
#' q <- quarter_position(time(UKgas))
#' head(q, 8)
#' all.equal(q, as.double(cycle(UKgas)), check.attributes = FALSE)
quarter_position <- function(x) {
  .Call(plovenix_rcpp_qtcopy, x)
}
