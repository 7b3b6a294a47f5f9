# Per-call cost of the class rule at n = 1: both functions on an unclassed
# double, a ts time index and a yearqtr, and the rule's check alone on an
# unclassed vector; and what each call allocates beyond the random-number
# seed, which the check should not add to. Run by `make bench`; prints its
# rows and writes bench/results/classes.csv.
suppressPackageStartupMessages({
  library(plovenix)
  library(bench)
})

here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "interleave.R"))
out_dir <- file.path(here, "results")
dir.create(out_dir, showWarnings = FALSE)

rounds <- 25
calls <- 1e4

# Each sample calls one function many times on the same input, and the
# in-place calls rewrite it. 1 is its own quarter position, so every call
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
    x <- check_input(x, "quarter_position", sys.call())
  }
  x
}), ns))
without_check <- compiler::cmpfun(eval(quote(function(x) x), ns))
refuse <- function(x) {
  tryCatch(set_quarter_position(x), plovenix_error_class = function(e) NULL)
}

candidates <- list(
  quarter_position_double = function() quarter_position(x),
  quarter_position_ts = function() quarter_position(time_index),
  quarter_position_yearqtr = function() quarter_position(yearqtr),
  set_quarter_position_double = function() set_quarter_position(x),
  set_quarter_position_ts = function() set_quarter_position(time_index),
  set_quarter_position_yearqtr_refused = function() refuse(yearqtr),
  with_check = function() with_check(x),
  without_check = function() without_check(x)
)
fns <- lapply(candidates, function(f) function(v) f())
set.seed(5)
runs <- interleave(fns, rounds, same_input(NULL, calls))$seconds * 1e9
check_alone <- runs[, "with_check"] - runs[, "without_check"]

# Allocations of one call, after a first call that compiled it, as
# Rprofmem() sees them: a classed call allocates what the same call of an
# unclassed double does, the seed at most, so the check adds nothing.
bytes_of <- function(f) {
  f()
  as.numeric(bench::bench_memory(f())$mem_alloc)
}
allocated <- vapply(candidates, bytes_of, 0)
stopifnot(
  allocated[["quarter_position_ts"]] == allocated[["quarter_position_double"]],
  allocated[["quarter_position_yearqtr"]] == allocated[["quarter_position_double"]],
  allocated[["set_quarter_position_ts"]] == allocated[["set_quarter_position_double"]],
  allocated[["with_check"]] == allocated[["without_check"]]
)

tab <- data.frame(
  expression = c(names(candidates)[1:6], "check alone (unclassed double)"),
  median_ns = round(c(apply(runs[, 1:6], 2, stats::median),
                      stats::median(check_alone)), 1),
  bytes = c(allocated[1:6], allocated[["with_check"]] - allocated[["without_check"]]),
  row.names = NULL
)
cat(sprintf(paste("Per-call medians at n = 1, median of %d rounds of %g calls, and the",
                  "bytes one call allocates:\n\n"), rounds, calls))
print(tab, row.names = FALSE)
utils::write.csv(tab, file.path(out_dir, "classes.csv"), row.names = FALSE)
