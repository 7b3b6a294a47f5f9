#' @section Classed input:
#' Vectors whose class means that their numbers are not decimal times
#' (dates, date-times, time differences, bit64's `integer64`, factors,
#' tsibble's `yearquarter`, `yearmonth` and `yearweek`) are refused before
#' anything is changed, with an error of class `"plovenix_error_class"`. It
#' inherits from `"plovenix_error"` and `"error"`, so
#' `tryCatch(quarter_position(x), plovenix_error_class = function(e) ...)`
#' catches it alone, and its field `class_name` holds the refused class.
#' zoo's `yearqtr` and `yearmon` are decimal times: [quarter_position()]
#' returns their quarter positions as plain doubles, and
#' [set_quarter_position()] refuses them. See the section "Classed input" in
#' [quarter_position()] for the whole table.
#'
#' @keywords internal
#' @useDynLib plovenix plovenix_rcpp_qtback
#' @importFrom Rcpp evalCpp
"_PACKAGE"
