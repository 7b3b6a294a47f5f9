#' @keywords internal
#' @useDynLib plovenix plovenix_rcpp_qtback plovenix_rcpp_qtcopy
#' @importFrom Rcpp evalCpp
"_PACKAGE"
