# The fixed cost of a quarter_position() call: what one call of one value
# costs over `x + 0` of one value, the median of rounds that time 2000
# calls of each, in A-B-B-A order. Most of it is the random-number scope
# that every call opens and closes. Prints one row of a markdown table;
# tools/bench-allocations.sh runs it on every R that CI checks.
suppressPackageStartupMessages(library(plovenix))
calls <- 2000
rounds <- 201
x <- 2020.25 + 0
run <- function(f) {
  t0 <- bench::hires_time()
  for (i in seq_len(calls)) f(x)
  (bench::hires_time() - t0) / calls
}
qp <- function(x) quarter_position(x)
copy <- function(x) x + 0
invisible(run(qp))
invisible(run(copy))
extra <- vapply(seq_len(rounds), function(i) {
  if (i %% 4 %in% c(0, 1)) {
    a <- run(qp)
    b <- run(copy)
  } else {
    b <- run(copy)
    a <- run(qp)
  }
  a - b
}, 0)
cat(sprintf("| R %s | %.1f µs |\n", format(getRversion()), stats::median(extra) * 1e6))
