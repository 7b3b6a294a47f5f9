# The single call: quarter_number() of one double against
# quarter_position() of it (target: at most 1.1 times), and of one plain
# Date against data.table::quarter() of it (target: at most 0.6 times),
# with the base route beside. Each sample times `calls` calls after a
# collection; the candidates of a pair alternate in A-B-B-A order, and the
# ratio is that of the medians. Prints one markdown row per target.
suppressPackageStartupMessages(library(plovenix))
calls <- 2000
rounds <- 101
x <- 2020.25 + 0
d <- as.Date("2020-05-01")
sample_of <- function(f, arg) {
  gc()
  t0 <- bench::hires_time()
  for (i in seq_len(calls)) f(arg)
  (bench::hires_time() - t0) / calls
}
abba <- function(a, b, arg) {
  invisible(sample_of(a, arg))
  invisible(sample_of(b, arg))
  times <- vapply(seq_len(rounds), function(i) {
    if (i %% 4 %in% c(0, 1)) {
      ta <- sample_of(a, arg)
      tb <- sample_of(b, arg)
    } else {
      tb <- sample_of(b, arg)
      ta <- sample_of(a, arg)
    }
    c(ta, tb)
  }, c(0, 0))
  apply(times, 1, stats::median)
}
row <- function(what, against, t, target) {
  ratio <- t[[1]] / t[[2]]
  verdict <- if (is.na(target)) {
    ""
  } else {
    sprintf("%s, at most %.1f", if (ratio <= target) "met" else "missed", target)
  }
  cat(sprintf("| %s | %s | %.2f µs | %.2f µs | %.2f | %s |\n", what, against,
              t[[1]] * 1e6, t[[2]] * 1e6, ratio, verdict))
}
cat(sprintf("R %s, Rcpp %s\n\n", getRversion(), packageVersion("Rcpp")))
cat("| call | against | time | against's | ratio | target |\n|---|---|---|---|---|---|\n")
row("quarter_number(x), one double", "quarter_position(x)",
    abba(function(v) quarter_number(v), function(v) quarter_position(v), x), 1.1)
if (requireNamespace("data.table", quietly = TRUE)) {
  row("quarter_number(d), one Date", "data.table::quarter(d)",
      abba(function(v) quarter_number(v), function(v) data.table::quarter(v), d), 0.6)
}
row("quarter_number(d), one Date", "as.POSIXlt(d)$mon %/% 3L + 1L",
    abba(function(v) quarter_number(v), function(v) as.POSIXlt(v)$mon %/% 3L + 1L, d), NA)
