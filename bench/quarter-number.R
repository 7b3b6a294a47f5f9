# quarter_number() against quarter_position(), which writes twice the bytes,
# and against floor() of the positions, and what set_quarter_position()'s
# test for a rewrite costs at n = 1. Run by `make bench`; prints its rows
# and writes bench/results/quarter-number.csv.
suppressPackageStartupMessages({
  library(plovenix)
  library(bench)
})

here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "interleave.R"))
source(file.path(here, "..", "tests", "testthat", "helper-tolerance.R"))
out_dir <- file.path(here, "results")
dir.create(out_dir, showWarnings = FALSE)

# Medians of interleaved ratios and times; none of these calls changes its
# argument, so every call of a sample reads the same vector.
medians <- function(a, b, x, rounds, calls) {
  m <- interleaved_medians(list(a = a, b = b), rounds, same_input(x, calls), "b")
  c(m$median[["a"]], m$median[["b"]], m$ratio[["a"]])
}

set.seed(4)
rows <- list()
for (n in c(1e5, 1e6, 1e7)) {
  x <- runif(n, 1900, 2100)
  stopifnot(identical(quarter_number(x), base_number(x)))
  calls <- max(1, 1e6 / n)
  m <- medians(function(v) quarter_number(v), function(v) quarter_position(v), x,
               rounds = 15, calls = calls)
  f <- medians(function(v) floor(quarter_position(v)), function(v) quarter_number(v), x,
               rounds = 5, calls = calls)
  rows[[length(rows) + 1L]] <- data.frame(
    n = n, quarter_number = m[[1]], quarter_position = m[[2]],
    number_over_position = m[[3]], floor_over_number = f[[3]]
  )
}
times <- do.call(rbind, rows)

# set_quarter_position() against the same call without the test that
# decides whether to warn: the entry behind the R function's checks. 1 is
# its own quarter position, so every call meets what a fresh input holds.
entry <- getNativeSymbolInfo("plovenix_rcpp_qtback", "plovenix")
untested <- function(x) {
  if (!is.double(x) || is.object(x)) stop("not reached")
  invisible(.Call(entry, x))
}
one <- medians(function(v) set_quarter_position(v), untested, 1, rounds = 25, calls = 2000)

cat("quarter_number() / quarter_position(), medians of interleaved ratios:\n")
for (i in seq_len(nrow(times))) {
  cat(sprintf(paste("  n = %g: %s / %s = %.2f (target at most 1);",
                    "floor(quarter_position()) / quarter_number() = %.2f\n"),
              times$n[[i]], fmt_time(times$quarter_number[[i]]),
              fmt_time(times$quarter_position[[i]]), times$number_over_position[[i]],
              times$floor_over_number[[i]]))
}
cat(sprintf("n = 1: set_quarter_position() / the same call without its test: %s / %s = %.2f\n",
            fmt_time(one[[1]]), fmt_time(one[[2]]), one[[3]]))
times$set_n1_ratio <- one[[3]]
utils::write.csv(times, file.path(out_dir, "quarter-number.csv"), row.names = FALSE)
