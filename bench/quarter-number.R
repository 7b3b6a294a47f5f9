# quarter_number() against quarter_position(), which writes twice the bytes,
# and against floor() of the positions, and what set_quarter_position()'s
# test for a rewrite costs at n = 1. Run by `make bench`; prints its rows
# and writes bench/results/quarter-number.csv.
suppressPackageStartupMessages({
  library(plovenix)
  library(bench)
})

here <- if (dir.exists("bench")) "bench" else "."
out_dir <- file.path(here, "results")
dir.create(out_dir, showWarnings = FALSE)

# Medians of interleaved ratios: the two calls take turns in A-B-B-A order
# over the rounds, so that what the allocator kept from one call is there
# for the other as often, and neither always goes second.
ratio <- function(a, b, rounds = 15, min_time = 0.2) {
  time_of <- function(f) {
    as.numeric(bench::mark(f(), min_time = min_time, check = FALSE,
                           filter_gc = FALSE)$median)
  }
  r <- vapply(seq_len(rounds), function(i) {
    if (i %% 4 %in% c(0, 1)) {
      ta <- time_of(a)
      tb <- time_of(b)
    } else {
      tb <- time_of(b)
      ta <- time_of(a)
    }
    c(ta, tb, ta / tb)
  }, numeric(3))
  apply(r, 1, stats::median)
}

# The rule in base R, to check the values timed.
base_number <- function(x, eps = getOption("ts.eps")) {
  w <- 4 * x
  k <- ifelse(abs(w - round(w)) <= 4 * eps, round(w), floor(w))
  as.integer(k - 4 * floor(k / 4)) + 1L
}

set.seed(4)
rows <- list()
for (n in c(1e5, 1e6, 1e7)) {
  x <- runif(n, 1900, 2100)
  stopifnot(identical(quarter_number(x), base_number(x)))
  m <- ratio(function() quarter_number(x), function() quarter_position(x))
  f <- ratio(function() floor(quarter_position(x)), function() quarter_number(x),
             rounds = 5)
  rows[[length(rows) + 1L]] <- data.frame(
    n = n, quarter_number = m[[1]], quarter_position = m[[2]],
    number_over_position = m[[3]], floor_over_number = f[[3]]
  )
}
times <- do.call(rbind, rows)

# set_quarter_position() against the same call without the test that
# decides whether to warn: the entry behind the R function's checks.
entry <- getNativeSymbolInfo("plovenix_rcpp_qtback", "plovenix")
untested <- function(x) {
  if (!is.double(x) || is.object(x)) stop("not reached")
  invisible(.Call(entry, x))
}
v <- 2020.25
one <- ratio(function() set_quarter_position(v), function() untested(v),
             rounds = 25, min_time = 0.1)

fmt <- function(s) format(bench::as_bench_time(s))
cat("quarter_number() / quarter_position(), medians of interleaved ratios:\n")
for (i in seq_len(nrow(times))) {
  cat(sprintf(paste("  n = %g: %s / %s = %.2f (target at most 1);",
                    "floor(quarter_position()) / quarter_number() = %.2f\n"),
              times$n[[i]], fmt(times$quarter_number[[i]]),
              fmt(times$quarter_position[[i]]), times$number_over_position[[i]],
              times$floor_over_number[[i]]))
}
cat(sprintf("n = 1: set_quarter_position() / the same call without its test: %s / %s = %.2f\n",
            fmt(one[[1]]), fmt(one[[2]]), one[[3]]))
times$set_n1_ratio <- one[[3]]
utils::write.csv(times, file.path(out_dir, "quarter-number.csv"), row.names = FALSE)
