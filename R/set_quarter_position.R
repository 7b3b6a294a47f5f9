#' Rewrite decimal times as quarter positions, in place
#'
#' The by-reference form of [quarter_position()]: it overwrites each element
#' of a double vector with its quarter position and returns the vector
#' invisibly, like data.table's `set*()` functions. On an ordinary double
#' vector it allocates no vector, only, before R 4.5, R's random-number seed
#' (see "Random numbers" in [plovenix-package]); R's wrappers may first be
#' given a copy of their data (see "What is rewritten in place").
#'
#' @section Warning, `x` is modified in place:
#' When `x` is a double vector, `set_quarter_position(x)` changes `x`
#' itself and **everything else that holds the same vector**. R's usual
#' copy-on-modify rule does not apply:
#' * After `y <- x; set_quarter_position(x)`, `y` holds the quarter
#'   positions too.
#' * A column: `set_quarter_position(df$t)` rewrites the column of `df` and
#'   of every copy of `df`. On a data.table keyed or indexed on that column,
#'   the key and the index still claim the old order, and later joins and
#'   subsets such as `dt[t == 1]` give wrong answers.
#' * A constant or a dataset: `set_quarter_position(pi)` changes `base::pi`,
#'   and `set_quarter_position(rivers)` changes `datasets::rivers`, until R
#'   is restarted. `set_quarter_position(.Machine$double.eps)` changes R's
#'   machine constants for the rest of the session, and every function that
#'   reads them: [all.equal()] then takes 1 and 1.5 for equal.
#' * The index of a zoo series: where it is numeric,
#'   `set_quarter_position(zoo::index(z))` rewrites the index of `z` itself.
#'   For a series indexed from 2020.25 by quarters it becomes `2 3 4 1`:
#'   the times are gone, so `window(z, start = 2020.5)` finds no rows, and
#'   the index is unsorted, which zoo assumes an index never is, so that
#'   [stats::lag()], [diff()] and `merge()` pair the wrong observations.
#'   Use `quarter_position(zoo::index(z))`. A `yearqtr` or `yearmon` index
#'   is refused (see "Classed input").
#' * A locked binding is no protection: `lockBinding()` and a package's
#'   locked namespace stop assignment to a name, not a rewrite of the
#'   vector it holds, so `set_quarter_position(env$x)` rewrites `x` in a
#'   locked environment as well.
#' * A literal or a default argument in a function is part of the function
#'   (see below).
#'
#' The safe forms:
#' * `q <- quarter_position(x)`, which copies, in one pass;
#' * `dt[, t := quarter_position(t)]` or `df$q <- quarter_position(df$t)`
#'   for a column;
#' * `x <- set_quarter_position(x)` for a double vector that is yours
#'   alone.
#'
#' `vignette("plovenix")` works through these cases.
#'
#' @section What is rewritten in place:
#' `x` itself is rewritten when it is an ordinary double vector, or one of
#' R's own wrappers of one. R hands out such wrappers for the time index of
#' a series (`time(x)`), for a vector whose attributes were set while
#' another variable shared it, and for `as.numeric()` and `unclass()` of
#' those. If R counts a wrapper's data as shared with another object, it
#' first gives the wrapper a copy of its own, so that the other keeps its
#' values. For `time(x)` that is always the case, and for the other
#' wrappers nearly always, so the call then allocates as much as
#' [quarter_position()] does (80 MB for 1e7 values), and `x` afterwards
#' holds the new copy.
#'
#' `set_quarter_position()` cannot rewrite `x` in place, and returns a new
#' double vector with the attributes of `x`, leaving `x` as it was and
#' warning (see "When `x` is not rewritten"), when `x` is
#' * a logical, integer, complex or raw vector, which is coerced to double;
#' * a compact sequence, such as `as.double(1:10)`, or R's wrapper of one,
#'   as made when attributes are set on a long one;
#' * an ALTREP vector of any other class, such as those of other packages
#'   (memory-mapped or lazily read data): their own methods could go on
#'   answering [sum()], [sort()] or [serialize()] from the old values.
#'
#' `x <- set_quarter_position(x)` gives the positions in `x` for any of
#' these: it rewrites `x` in place wherever R allows it, and otherwise
#' replaces `x` with the new vector, with the warning below.
#'
#' @section When `x` is not rewritten:
#' Where `x` could not be rewritten in place, `set_quarter_position()` warns
#' with a condition of class `"plovenix_warning_copy"` (a subclass of
#' `"plovenix_warning"` and `"warning"`) that says why and carries the type
#' of `x` in its field `type`: a bare call `set_quarter_position(x)` would
#' otherwise leave `x` as it was without a sign, its result being
#' invisible. Where `x` was rewritten there is no warning.
#'
#' `x <- set_quarter_position(x)` warns too: the function cannot see that
#' its result is kept, and the warning still says that memory was
#' allocated where none was meant to be, as data.table's `set()` warns when
#' it has to coerce. So the warning names the two forms that do not warn
#' again: [quarter_position()], for code that does not need the rewrite,
#' and, for code that means to accept any input, the warning silenced by
#' its class:
#' `x <- suppressWarnings(set_quarter_position(x),`
#' `classes = "plovenix_warning_copy")`.
#'
#' The result is `x` itself exactly where `x` was rewritten; the test
#' compares the two as pointers and reads none of the data.
#'
#' A call that ends with an error, of the package or of R (a locked
#' `.Random.seed`, memory that cannot be had), leaves `x` as it was.
#'
#' @section Do not pass a literal or a default argument:
#' A number written in a function's body, or a default argument, is stored
#' in the function itself, and `set_quarter_position()` rewrites that stored
#' value. So may a vector built from numbers alone, such as
#' `c(2020.25, 2020.5)`: R's byte compiler may store it as one constant of
#' the compiled function. After `g <- function() set_quarter_position(2020.25)`, the first
#' `g()` gives 2 and the second gives 1, and `body(g)` reads
#' `set_quarter_position(1)`: the function has been changed. Inside a
#' function, call [quarter_position()] on such values, or pass a vector
#' computed afresh, such as `set_quarter_position(x + 0)`.
#'
#' @section Classed input:
#' `x` is checked as [quarter_position()] checks it (see its sections
#' "Classed input" and "Other types"), before anything is changed:
#' `r doc_refused_list()` are refused with an error of class
#' `"plovenix_error_class"`; a series' own time index, such as `time(x)`, is
#' accepted. zoo's `yearqtr` and `yearmon` are refused as well, since
#' rewriting them in place would leave a `yearqtr` holding quarter numbers;
#' `quarter_position()` gives their quarter positions as plain doubles. In
#' every case `x` is left as it was.
#'
#' @inheritParams quarter_position
#' @return The quarter positions, invisibly: `x` itself where it is
#'   rewritten in place (see "What is rewritten in place"), otherwise a new
#'   double vector, with a warning. The values are those of
#'   [quarter_position()].
#' @seealso [quarter_position()], which never modifies its argument.
#' @export
#' @examples
#' x <- c(2020, 2020.25, 2020.5, 2020.75)
#' y <- x
#' set_quarter_position(x)
#' x
#' y # changed as well: it shares x's memory
#'
#' # Keep the original: quarter_position() copies
#' x <- c(2020, 2020.25, 2020.5, 2020.75)
#' q <- quarter_position(x)
#' x
#' q
#'
#' # A column, without touching other holders of the data frame
#' df <- data.frame(t = c(2020, 2020.25, 2020.5))
#' df$q <- quarter_position(df$t)
#' df
#'
#' # Integer input is coerced: the result is new, x is unchanged, and a
#' # warning says so
#' i <- c(7L, 12L)
#' print(set_quarter_position(i))
#' i
#' # Keeping the result works for any input; the warning can be silenced
#' i <- suppressWarnings(set_quarter_position(i),
#'                       classes = "plovenix_warning_copy")
#' i
#'
#' # The numeric index of a zoo series is rewritten in place, and left
#' # unsorted: window() then gives the wrong rows
#' if (requireNamespace("zoo", quietly = TRUE)) {
#'   z <- zoo::zoo(c(10, 20, 30, 40), c(2020.25, 2020.5, 2020.75, 2021))
#'   set_quarter_position(zoo::index(z))
#'   print(zoo::index(z))
#'   print(length(window(z, start = 2020.5)))
#'   print(stats::lag(z)) # 2020.25 gets 40, the value of 2021
#'   # quarter_position() leaves the series as it was
#'   z <- zoo::zoo(c(10, 20, 30, 40), c(2020.25, 2020.5, 2020.75, 2021))
#'   print(quarter_position(zoo::index(z)))
#' }
#'
#' # A literal is part of the function: rewriting it changes the function
#' g <- function() set_quarter_position(2020.25)
#' print(g())
#' print(g())
#' body(g)
#' # quarter_position() copies, so the function stays as written
#' h <- function() quarter_position(2020.25)
#' h()
#' h()
set_quarter_position <- function(x) {
  if (!is.double(x) || is.object(x)) {
    check_input(x, "set_quarter_position", sys.call())
  } else if (length(x) && (x[[1L]] >= day_count_min || x[[1L]] <= -day_count_min) &&
      !is.na(x[[1L]])) {
    # Before the rewrite, so that a handler can keep the days.
    warn_day_counts(x, sys.call())
  }
  res <- .Call(plovenix_rcpp_qtback, x)
  # The result is x itself exactly where x was rewritten; the library
  # compares the two pointers, which no R function does without reading
  # the data (and so expanding a compact sequence).
  if (!.Call(plovenix_same_vector, x, res)) warn_not_rewritten(x, sys.call())
  invisible(res)
}

warn_not_rewritten <- function(x, call) {
  type <- typeof(x)
  why <- if (type == "double") {
    paste0("it is a compact sequence, such as `as.double(1:10)`, or another ",
           "ALTREP vector, whose own methods would go on answering from its ",
           "old values")
  } else {
    sprintf("it is %s vector, which was coerced to double",
            if (type == "integer") "an integer" else paste("a", type))
  }
  warning(plovenix_condition(
    "warning", "copy",
    paste0(
      "`x` was not rewritten in place: ", why, ". The quarter positions ",
      "are in the result only.\nUse `quarter_position(x)`, which never ",
      "rewrites its argument, or, where a copy will do, silence this warning ",
      "by its class, \"plovenix_warning_copy\"."
    ),
    call, type = type
  ))
}
