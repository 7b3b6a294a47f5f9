# Raising the R error from inside the C++ catch handler would skip the
# destruction of the caught exception: about 300 bytes lost per rejected
# call, about 20 MB over the 80,000 calls below against 5 MB otherwise.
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
  reject(1e4)
  before <- rss_mb()
  reject(8e4)
  expect_lt(rss_mb() - before, 10)
})
