# A build forced onto a kernel path that does not exist must refuse every
# call, dates and date-times included, with the R error that Rcpp makes of
# a std::runtime_error saying why. The library to load is the argument.
library(plovenix, lib.loc = commandArgs(trailingOnly = TRUE)[[1]])
calls <- list(
  quarter_position = function() quarter_position(c(2020.25, 2020.5)),
  set_quarter_position = function() set_quarter_position(c(2020.25, 2020.5)),
  quarter_number = function() quarter_number(c(2020.25, 2020.5)),
  Date = function() quarter_number(as.Date(c("2020-04-01", "2020-07-01"))),
  IDate = function() quarter_number(structure(18353L, class = c("IDate", "Date"))),
  UTC = function() quarter_number(.POSIXct(0, tz = "UTC"), "year.quarter"),
  one_double = function() quarter_number(2020.25),
  one_Date = function() quarter_number(as.Date("2020-04-01")),
  label = function() quarter_number(as.Date("2020-04-01") + 0:1, "label"),
  zone = function() quarter_number(.POSIXct(c(0, 1585713600), tz = "America/New_York")),
  POSIXlt = function() quarter_number(as.POSIXlt("2020-04-01", tz = "UTC"))
)
refused <- vapply(calls, function(f) {
  err <- tryCatch(f(), error = identity)
  inherits(err, "error") &&
    grepl("unknown kernel path 'bogus'", conditionMessage(err), fixed = TRUE) &&
    inherits(err, "std::runtime_error")
}, NA)
for (what in names(refused)[!refused]) {
  cat("FAIL: a build forced onto 'bogus' did not refuse", what, "\n")
}
cat(sprintf("%d passed, %d failed\n", sum(refused), sum(!refused)))
