#' @details
#' [quarter_position()] gives the quarter positions of a vector in a new
#' vector; [set_quarter_position()] rewrites a double vector in place;
#' [quarter_number()] gives the quarter of each value as an integer, 1 to 4,
#' of decimal times, dates and date-times, or the year with its quarter.
#' `vignette("plovenix")` shows them on time series, dates, zoo's quarters, data
#' frames and data.tables.
#'
#' @section Kernel paths:
#' The transform runs on the fastest vector path that the CPU supports,
#' chosen once, on the first call: AVX2 with FMA, then SSE4.1 on x86-64,
#' Advanced SIMD on AArch64, and a portable loop everywhere else. Every path
#' gives the same bits as `4 * (x - floor(x)) + 1`.
#'
#' The library reads no options and no environment variables. A build can
#' be forced onto one path, to test or time it, with the preprocessor macro
#' `PLOVENIX_KERNEL`, for example through a user Makevars
#' (`R_MAKEVARS_USER`) holding `CPPFLAGS += -DPLOVENIX_KERNEL=sse4.1`; the
#' names are `avx2+fma`, `sse4.1`, `neon` and `scalar`. Every call of such a
#' build is an error when the named path is unknown or this CPU cannot run
#' it.
#'
#' @section Errors and warnings:
#' Every error of the package inherits from `"plovenix_error"`: a class
#' that holds no decimal times is `"plovenix_error_class"`, a type that
#' cannot become a double vector is `"plovenix_error_type"` (also
#' `"Rcpp::not_compatible"`), and a `ts.eps` that is no tolerance, or a
#' `type` or `fiscal_start` that [quarter_number()] does not know, is
#' `"plovenix_error_argument"`. See [quarter_position()] and
#' [quarter_number()]. Callers of the native entries of positions and
#' numbers (`plovenix_rcpp_qtcopy`, `plovenix_rcpp_qtback`,
#' `plovenix_rcpp_qtnumber`) through `.Call` get Rcpp's own
#' `Rcpp::not_compatible` error for a wrong type; those of dates and
#' date-times, which the R function feeds checked values, a plain R error.
#'
#' Every warning of the package inherits from `"plovenix_warning"`:
#' [set_quarter_position()] warns with `"plovenix_warning_copy"` when it
#' could not rewrite `x` in place, and [quarter_number()] with
#' `"plovenix_warning_off_grid"` for the time index of a series that
#' starts off its grid. `suppressWarnings(expr, classes =
#' "plovenix_warning_copy")` silences that warning alone.
#'
#' An error that R itself raises during a call (an allocation that fails, a
#' coercion warning turned into an error by `options(warn = 2)`, a locked or
#' malformed `.Random.seed`, an ALTREP class's method that fails as its
#' values are read) reaches the caller as that same R error. A call
#' that ends with any error leaves its argument, and everything else the
#' caller holds, as it was.
#'
#' @section Random numbers:
#' [set_quarter_position()] alone reads R's random-number state before the
#' transform and writes it back, as Rcpp's `RNGScope` does, so its first
#' call of a session creates `.Random.seed` when there is none. No random
#' numbers are drawn, so the stream is unchanged. Writing the state back
#' allocates the 2.5 KB seed vector at every call before R 4.5; later R
#' reuses the existing one. The state is written back before any value is
#' rewritten, so that a failure to write it (a locked `.Random.seed`)
#' changes nothing. When R raises an error inside a call, the state is not
#' written back; nothing changed it.
#'
#' [quarter_position()] and [quarter_number()], which draw no random
#' numbers either, neither read nor write `.Random.seed`: a call leaves no
#' seed where there was none, and the very vector that was there.
#'
#' The installed Rcpp decides whether scopes nest: where it keeps no count
#' of open scopes, a call of [set_quarter_position()] made from C++ code
#' that holds a scope of its own open (`Rcpp::RNGScope`) reads
#' `.Random.seed` afresh and writes it back, so random numbers that the
#' caller drew since it opened its scope are drawn again after the call.
#'
#' @section Classed input:
#' Vectors whose class means that their numbers are not decimal times
#' (`r doc_refused_list()`) are refused before anything is changed, with an
#' error of class `"plovenix_error_class"`, and its field `class_name` holds
#' the refused class:
#' `tryCatch(quarter_position(x), plovenix_error_class = function(e) ...)`
#' catches it alone. A series' own time index, `time(x)`, is accepted.
#' zoo's `yearqtr` and `yearmon` are decimal times: [quarter_position()]
#' returns their quarter positions as plain doubles, and
#' [set_quarter_position()] refuses them. See the section "Classed input" in
#' [quarter_position()] for the whole table.
#'
#' @examples
#' # The quarters of a quarterly series' time index
#' quarter_position(time(presidents))[1:8]
#'
#' # The quarter of each month of a monthly index
#' m <- time(ts(1:6, start = c(2020, 1), frequency = 12))
#' quarter_number(m)
#' @useDynLib plovenix plovenix_rcpp_qtback plovenix_rcpp_qtcopy plovenix_rcpp_qtnumber
#'   plovenix_same_vector plovenix_calendar plovenix_kernel_path plovenix_zone_days
#'   plovenix_lt_days
#' @importFrom Rcpp evalCpp
"_PACKAGE"
