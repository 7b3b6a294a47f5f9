# Writing through a compact sequence's data pointer would leave sum() and
# serialize() working from its old values; such vectors are copied first.
# R's wrappers of ordinary vectors are rewritten in place (test-wrappers.R).
altrep_cases <- list(
  list(make = function() as.double(1:8), label = "compact double sequence"),
  list(make = function() 1:8, label = "compact integer sequence")
)

test_that("ALTREP vectors give a consistent result and stay unchanged", {
  for (case in altrep_cases) {
    for (f in list(quarter_position, set_quarter_position)) {
      x <- case$make()
      before <- unserialize(serialize(x, NULL))
      got <- f(x)
      want <- base_quarter(as.double(before))
      expect_identical(got[], want, label = case$label)
      expect_identical(sum(got), sum(want), label = case$label)
      expect_identical(unserialize(serialize(got, NULL)), want,
                       label = case$label)
      expect_identical(x[], before[], label = case$label)
      expect_identical(sum(x), sum(before), label = case$label)
    }
  }
})

test_that("an ALTREP double keeps its attributes in the copy", {
  # As when names are set on a long compact sequence: a wrapper of it.
  x <- .Internal(wrap_meta(as.double(1:4), 0L, 0L))
  names(x) <- c("a", "b", "c", "d")
  expect_identical(set_quarter_position(x), c(a = 1, b = 1, c = 1, d = 1))
  expect_identical(x[], c(a = 1, b = 2, c = 3, d = 4))
  expect_identical(sum(x), 10)
})

test_that("a coercion that hands back a vector held elsewhere is not rewritten", {
  # An ALTREP class of another package may answer as.double() with a vector
  # it keeps; rewriting that would change the argument.
  skip_on_cran()
  build <- tempfile("altrep_cache")
  dir.create(build)
  file.copy(test_path("altrep_cache.c"), build)
  status <- withr::with_dir(build, system2(
    file.path(R.home("bin"), "R"), c("CMD", "SHLIB", "altrep_cache.c"),
    stdout = FALSE, stderr = FALSE
  ))
  skip_if(status != 0, "cannot compile a test ALTREP class")
  dll <- dyn.load(file.path(build, paste0("altrep_cache", .Platform$dynlib.ext)))
  on.exit(dyn.unload(dll[["path"]]))
  make_cached <- getNativeSymbolInfo("make_cached", dll)
  for (f in list(quarter_position, set_quarter_position)) {
    x <- .Call(make_cached, c(7L, 12L, NA))
    expect_same_bits(f(x), base_quarter(c(7, 12, NA)))
    expect_identical(as.double(x), c(7, 12, NA))
  }
})

test_that("quarter_position() reads a compact sequence without expanding it", {
  # Its data pointer would keep all n doubles attached to the sequence.
  x <- as.double(1:1000)
  quarter_position(x)
  expect_false(grepl("expanded", utils::capture.output(.Internal(inspect(x, 0L)))[[1]]))
})
