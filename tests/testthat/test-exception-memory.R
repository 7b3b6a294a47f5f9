# Raising the R error from inside the C++ catch handler would skip the
# destruction of the caught exception: about 300 bytes lost per rejected
# call, 10 to 20 MB over the 80,000 calls measured below, against none
# otherwise. The first 80,000 calls may grow R's heap once, by an amount
# that depends on what ran before them, so they only warm up.
test_that("rejected calls do not leak their C++ exceptions", {
  statm <- "/proc/self/statm"
  skip_if_not(file.exists(statm), "needs Linux's /proc")
  skip_if(nzchar(Sys.getenv("PLOVENIX_INSTRUMENTED")),
          "sanitizer and valgrind runs hold freed memory on purpose")
  rss_mb <- function() {
    gc()
    as.numeric(strsplit(readLines(statm), " ")[[1]][2]) * 4096 / 2^20
  }
  reject <- function(n) {
    for (i in seq_len(n)) tryCatch(set_quarter_position("a"), error = identity)
  }
  reject(8e4)
  before <- rss_mb()
  reject(8e4)
  expect_lt(rss_mb() - before, 5)
})
