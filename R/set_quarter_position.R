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
#' @section Do not pass a literal or a default argument:
#' A number written in a function's body, or a default argument, is stored
#' in the function itself, and `set_quarter_position()` rewrites that stored
#' value. After `g <- function() set_quarter_position(2020.25)`, the first
#' `g()` gives 2 and the second gives 1, and `body(g)` reads
#' `set_quarter_position(1)`: the function has been changed. Inside a
#' function, call [quarter_position()] on such values, or pass a vector
#' computed afresh, such as `set_quarter_position(x + 0)`.
#'
#' @section Classed input:
#' `x` is checked as [quarter_position()] checks it (see its section
#' "Classed input"), before anything is changed: dates, date-times,
#' `difftime`, `integer64`, factors and tsibble's `yearquarter`,
#' `yearmonth` and `yearweek` are refused with an error of class
#' `"plovenix_error_class"`. zoo's `yearqtr` and `yearmon` are refused as
#' well, since rewriting them in place would leave a `yearqtr` holding
#' quarter numbers; `quarter_position()` gives their quarter positions as
#' plain doubles. In every case `x` is left as it was.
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
#'
#' # A literal is part of the function: rewriting it changes the function
#' g <- function() set_quarter_position(2020.25)
#' g()
#' g()
#' body(g)
#' # quarter_position() copies, so the function stays as written
#' h <- function() quarter_position(2020.25)
#' h()
#' h()
set_quarter_position <- function(x) {
  if (is.object(x) && inherits(x, watched_classes)) {
    check_class(x, in_place = TRUE)
  }
  invisible(.Call(plovenix_rcpp_qtback, x))
}
