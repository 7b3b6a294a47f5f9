# Per-call cost of the class rule at n = 1: both functions on an unclassed
# double, a ts time index and a yearqtr, and the rule's check alone on an
# unclassed vector. Run after installing plovenix.
suppressPackageStartupMessages({
  library(plovenix)
  library(bench)
})

rounds <- 25
iterations <- 1e4

# bench::mark() evaluates each expression many times, and the in-place
# calls rewrite their input. 1 is its own quarter position, so every call
# meets the values a fresh input would have, and the index stays a time
# index, which the next call accepts again.
x <- 1
time_index <- time(ts(1, start = 1, frequency = 4))
# The rule looks only at the class, so zoo is not needed for a yearqtr.
yearqtr <- structure(2020.25, class = "yearqtr")

# The check as both functions run it first, and the same closure without it,
# compiled in the package's namespace like the functions themselves.
ns <- asNamespace("plovenix")
with_check <- compiler::cmpfun(eval(quote(function(x) {
  if (!is.double(x) || is.object(x)) {
    x <- check_input(x, "quarter_position", in_place = FALSE, call = sys.call())
  }
  x
}), ns))
without_check <- compiler::cmpfun(eval(quote(function(x) x), ns))
refuse <- function(x) {
  tryCatch(set_quarter_position(x), plovenix_error_class = function(e) NULL)
}

# Repeated runs, each timing every expression in an order shuffled for the
# run, so that a slow spell of the machine, or anything periodic in it,
# touches all of them alike; the table gives the median over runs.
exprs <- alist(
  quarter_position_double = quarter_position(x),
  quarter_position_ts = quarter_position(time_index),
  quarter_position_yearqtr = quarter_position(yearqtr),
  set_quarter_position_double = set_quarter_position(x),
  set_quarter_position_ts = set_quarter_position(time_index),
  set_quarter_position_yearqtr_refused = refuse(yearqtr),
  with_check = with_check(x),
  without_check = without_check(x)
)
ns_per_call <- function() {
  m <- bench::mark(exprs = exprs[sample(names(exprs))], check = FALSE,
                   iterations = iterations, filter_gc = TRUE)
  stats::setNames(as.numeric(m$median) * 1e9, as.character(m$expression))[names(exprs)]
}
set.seed(5)
runs <- t(replicate(rounds, ns_per_call()))
check_alone <- runs[, "with_check"] - runs[, "without_check"]

tab <- data.frame(
  expression = c(colnames(runs)[1:6], "check alone (unclassed double)"),
  median_ns = round(c(apply(runs[, 1:6], 2, stats::median),
                      stats::median(check_alone)), 1),
  row.names = NULL
)
cat(sprintf("Per-call medians at n = 1, median of %d runs of %g iterations:\n\n",
            rounds, iterations))
print(tab, row.names = FALSE)
