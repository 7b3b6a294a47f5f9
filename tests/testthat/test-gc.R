# gctorture2(1, w) forces a collection at every allocation after the first w,
# so a sweep over w lands one at each point of a call. A result left
# unprotected there is freed before R receives it, and the vectors allocated
# next reuse its memory.
torture_sweep <- function(make, waits = 0:40) {
  want <- base_quarter(as.double(make()))
  for (w in waits) {
    x <- make()
    gctorture2(1, w)
    got <- set_quarter_position(x)
    gctorture2(0)
    reuse <- lapply(1:5000, function(i) make() * 0)
    expect_identical(got, want, label = paste("wait", w))
  }
}

test_that("results survive a collection at every allocation of the call", {
  on.exit(gctorture2(0))
  torture_sweep(function() c(7L, 12L, 5L))
  torture_sweep(function() c(TRUE, NA))
  torture_sweep(function() c(1.25, 2.5, 3.75))
  torture_sweep(function() as.double(1:3))
})
