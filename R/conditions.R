# The package's conditions, one constructor for all: class
# c("plovenix_<kind>_<subclass>", "plovenix_<kind>", <also>, <kind>,
# "condition"), in the name of `call`, with the fields in `...`.
plovenix_condition <- function(kind, subclass, message, call, ...,
                               also = character()) {
  make <- if (kind == "error") errorCondition else warningCondition
  make(message, ..., call = call,
       class = c(paste0("plovenix_", kind, "_", subclass),
                 paste0("plovenix_", kind), also))
}

stop_plovenix <- function(subclass, message, call, ...) {
  stop(plovenix_condition("error", subclass, message, call, ...))
}

# The classes that Rcpp gives the error of a type it cannot convert; the
# R functions' refusals of a type carry them too, for handlers written for
# Rcpp's.
rcpp_type_error_classes <- c("Rcpp::not_compatible", "C++Error")
