#' @keywords internal
#' @useDynLib plovenix plovenix_rcpp_qtback
#' @importFrom Rcpp evalCpp
"_PACKAGE"
