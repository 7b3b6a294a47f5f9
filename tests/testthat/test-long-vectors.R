test_that("long vectors (2^31 or more elements) are transformed", {
  skip_if_not(identical(Sys.getenv("PLOVENIX_TEST_LONG_VECTORS"), "true"),
              "set PLOVENIX_TEST_LONG_VECTORS=true to run")
  meminfo <- tryCatch(readLines("/proc/meminfo"), error = function(e) "")
  avail_kb <- as.numeric(sub("\\D*(\\d+).*", "\\1",
                             grep("^MemAvailable:", meminfo, value = TRUE)))
  skip_if(length(avail_kb) == 0 || avail_kb < 20 * 2^20,
          sprintf("needs 20 GiB of available memory; MemAvailable is %s",
                  if (length(avail_kb)) sprintf("%.1f GiB", avail_kb / 2^20) else "unknown"))
  n <- 2^31 + 2
  x <- rep_len(c(0.25, 1.5), n)
  set_quarter_position(x)
  expect_identical(x[c(1, 2, 2^31 - 1, 2^31, 2^31 + 1, n)], c(2, 3, 2, 3, 2, 3))
  expect_identical(sum(x), 2.5 * n)
})
