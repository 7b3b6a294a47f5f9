# gctorture2(1, w) forces a collection at every allocation after the first w,
# so a sweep over w lands one at each point of a call. A result left
# unprotected there is freed before R receives it, and the vectors allocated
# next reuse its memory. `make torture` widens the sweep.
torture_waits <- function() {
  top <- Sys.getenv("PLOVENIX_TORTURE_WAITS", "40")
  0:as.integer(top)
}

torture_sweep <- function(make) {
  want <- base_quarter(as.double(make()))
  for (w in torture_waits()) {
    x <- make()
    gctorture2(1, w, inhibit_release = TRUE)
    got <- set_quarter_position(x)
    gctorture2(0)
    reuse <- lapply(1:200, function(i) as.double(make()) * 0)
    expect_identical(got, want, label = paste("wait", w))
  }
}

test_that("results survive a collection at every allocation of the call", {
  on.exit(gctorture2(0))
  torture_sweep(function() c(7L, 12L, 5L))
  torture_sweep(function() c(TRUE, NA))
  torture_sweep(function() as.raw(c(1, 2)))
  torture_sweep(function() c(1.25, 2.5, 3.75))
  torture_sweep(function() as.double(1:3))
  # R's wrappers, rewritten in place; a shared payload is first duplicated.
  payload <- seq(0.25, by = 0.25, length.out = 40)
  torture_sweep(function() .Internal(wrap_meta(payload + 0, 1L, 1L)))
  torture_sweep(function() .Internal(wrap_meta(payload, 1L, 1L)))
})

test_that("rejected calls survive a collection at every allocation", {
  # Building the R condition allocates a great deal; only `make torture`.
  skip_if(Sys.getenv("PLOVENIX_TORTURE_WAITS") == "", "run by make torture")
  on.exit(gctorture2(0))
  for (w in torture_waits()) {
    gctorture2(1, w, inhibit_release = TRUE)
    err <- tryCatch(set_quarter_position("a"), error = identity)
    gctorture2(0)
    expect_s3_class(err, "Rcpp::not_compatible")
  }
  expect_no_error(gc(full = TRUE))
})
