# What quarter_position() allocates at n = 1e7 on the R that runs it, for the
# inputs whose reading differs between R releases: R's wrappers (a time()
# index, a vector whose payload another variable holds) and zoo's yearqtr.
# Each must allocate its result (80,000,048 B) only, and leave
# its argument's values and attributes as they were. Prints one markdown
# row per input; tools/bench-allocations.sh runs it on every R that CI
# checks and writes README's table.
suppressPackageStartupMessages(library(plovenix))
n <- 1e7
inputs <- list(
  "`time()` of a quarterly series" = function() {
    time(ts(double(n), start = c(1900, 1), frequency = 4))
  },
  "a wrapper whose payload another variable holds" = function() {
    p <- seq(1900, by = 0.25, length.out = n) + 0
    x <- p
    attr(x, "unit") <- "year"
    list(x = x, other = p)
  },
  "zoo's `yearqtr`" = function() {
    if (!requireNamespace("zoo", quietly = TRUE)) return(NULL)
    structure(seq(1900, by = 0.25, length.out = n), class = "yearqtr")
  }
)
cat(sprintf("R %s, Rcpp %s\n", getRversion(), packageVersion("Rcpp")))
for (label in names(inputs)) {
  made <- inputs[[label]]()
  if (is.null(made)) next
  x <- if (is.list(made)) made$x else made
  twin <- if (is.list(made)) inputs[[label]]()$x else inputs[[label]]()
  quarter_position(x)  # the R code is compiled
  bytes <- as.numeric(bench::bench_memory(quarter_position(x))$mem_alloc)
  kept <- identical(x[seq_len(n)], twin[seq_len(n)]) &&
    identical(attributes(x), attributes(twin))
  cat(sprintf("| %s | %s | %s | %s |\n", label, getRversion(),
              format(bytes, big.mark = ","), if (kept) "as it was" else "CHANGED"))
}
