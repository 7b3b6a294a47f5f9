# A build forced onto a kernel path that does not exist must refuse every
# call with the R error that Rcpp makes of a std::runtime_error saying why.
# The library to load is the argument.
library(plovenix, lib.loc = commandArgs(trailingOnly = TRUE)[[1]])
refused <- vapply(list(quarter_position, set_quarter_position), function(f) {
  err <- tryCatch(f(c(2020.25, 2020.5)), error = identity)
  inherits(err, "error") &&
    grepl("unknown kernel path 'bogus'", conditionMessage(err), fixed = TRUE) &&
    inherits(err, "std::runtime_error")
}, NA)
if (!all(refused)) cat("FAIL: a build forced onto 'bogus' did not refuse a call\n")
cat(sprintf("%d passed, %d failed\n", sum(refused), sum(!refused)))
