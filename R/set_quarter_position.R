#' Rewrite decimal times as quarter positions, in place
#'
#' The by-reference form of [quarter_position()]: it overwrites each element
#' of a double vector with its quarter position, allocating nothing, and
#' returns the vector invisibly, like data.table's `set*()` functions.
#'
#' @section Warning: `x` is modified in place:
#' When `x` is an ordinary double vector, `set_quarter_position(x)` changes
#' `x` itself and **every other variable that shares its memory**. After
#' `y <- x; set_quarter_position(x)`, `y` holds the quarter positions too,
#' and so does any list element, environment or object from which `x` was
#' taken without being modified. R's usual copy-on-modify rule does not
#' apply. To keep the original values, work on a copy:
#' `q <- set_quarter_position(x + 0)`, or call [quarter_position()], which
#' copies for you.
#'
#' No in-place change happens, and `x` is left as it was, when:
#' * `x` is a logical, integer, complex or raw vector: it is coerced into a
#'   new double vector, which is rewritten and returned;
#' * `x` is an ALTREP double vector, such as the compact sequence made by
#'   `as.double(1:10)`: rewriting such a vector in place would leave [sum()]
#'   and [serialize()] working from its old values, so a new ordinary vector
#'   with the same attributes is returned instead.
#'
#' Always use the returned value, and `x` only where you know it is an
#' ordinary double vector.
#'
#' @inheritParams quarter_position
#' @return The quarter positions, invisibly: `x` itself for an ordinary
#'   double vector, otherwise a new double vector.
#' @seealso [quarter_position()], which never modifies its argument.
#' @export
#' @examples
#' x <- c(2020, 2020.25, 2020.5, 2020.75)
#' y <- x
#' set_quarter_position(x)
#' x
#' y # changed as well: it shares x's memory
#'
#' # Keep a copy of the original
#' x <- c(2020, 2020.25, 2020.5, 2020.75)
#' q <- set_quarter_position(x + 0)
#' x
#' q
#'
#' # Integer input is coerced: the result is new and x is unchanged
#' i <- c(7L, 12L)
#' print(set_quarter_position(i))
#' i
set_quarter_position <- function(x) {
  invisible(.Call(plovenix_rcpp_qtback, x))
}
