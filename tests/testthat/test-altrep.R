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
      if (identical(f, set_quarter_position)) {
        expect_warning(got <- f(x), class = "plovenix_warning_copy")
      } else {
        got <- f(x)
      }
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
  expect_warning(got <- set_quarter_position(x), class = "plovenix_warning_copy")
  expect_identical(got, c(a = 1, b = 1, c = 1, d = 1))
  expect_identical(x[], c(a = 1, b = 2, c = 3, d = 4))
  expect_identical(sum(x), 10)
})

# The classes of altrep_fixtures.c, compiled once. CI must not lose these
# tests to a fixture that does not build, so there it is a failure.
altrep_fixtures <- local({
  dll <- NULL
  function() {
    if (is.null(dll)) {
      build <- tempfile("altrep_fixtures")
      dir.create(build)
      file.copy(test_path("altrep_fixtures.c"), build)
      out <- withr::with_dir(build, suppressWarnings(system2(
        file.path(R.home("bin"), "R"), c("CMD", "SHLIB", "altrep_fixtures.c"),
        stdout = TRUE, stderr = TRUE
      )))
      if (!is.null(attr(out, "status"))) {
        if (identical(Sys.getenv("CI"), "true")) {
          stop("the test ALTREP classes do not compile:\n",
               paste(out, collapse = "\n"), call. = FALSE)
        }
        skip("cannot compile the test ALTREP classes")
      }
      dll <<- dyn.load(file.path(build, paste0("altrep_fixtures", .Platform$dynlib.ext)))
    }
    dll
  }
})

test_that("a coercion that hands back a vector held elsewhere is not rewritten", {
  # An ALTREP class of another package may answer as.double() with a vector
  # it keeps; rewriting that would change the argument.
  skip_on_cran()
  make_cached <- getNativeSymbolInfo("make_cached", altrep_fixtures())
  for (f in list(quarter_position, set_quarter_position)) {
    x <- .Call(make_cached, c(7L, 12L, NA))
    got <- suppressWarnings(f(x), classes = "plovenix_warning_copy")
    expect_same_bits(got, base_quarter(c(7, 12, NA)))
    expect_identical(as.double(x), c(7, 12, NA))
  }
})

test_that("a class that serves short regions, or none, is read in full", {
  skip_on_cran()
  make_chunked <- getNativeSymbolInfo("make_chunked", altrep_fixtures())
  set.seed(5)
  values <- runif(1000, 1900, 2100)
  for (limit in c(100L, 7L, 0L)) {
    for (f in list(quarter_position, set_quarter_position)) {
      x <- .Call(make_chunked, values, limit)
      label <- paste("at most", limit, "per region")
      got <- suppressWarnings(f(x), classes = "plovenix_warning_copy")
      expect_same_bits(got, base_quarter(values), label = label)
      expect_same_bits(x[seq_along(x)], values, label = label)
    }
  }
})

test_that("another package's ALTREP vector warns, whatever its values", {
  skip_on_cran()
  make_chunked <- getNativeSymbolInfo("make_chunked", altrep_fixtures())
  # A class without a data pointer, with values at both ends that stay.
  for (values in list(c(2020.25, 2020.5), c(1, 2020.5, 2020.75, 1), c(NaN, 2020.5, NaN))) {
    x <- .Call(make_chunked, values, 100L)
    expect_warning(got <- set_quarter_position(x), class = "plovenix_warning_copy")
    expect_same_bits(got, base_quarter(values))
    expect_same_bits(x[seq_along(x)], values)
  }
})

test_that("quarter_position() reads a compact sequence without expanding it", {
  # Its data pointer would keep all n doubles attached to the sequence.
  x <- as.double(1:1000)
  quarter_position(x)
  expect_false(grepl("expanded", utils::capture.output(.Internal(inspect(x, 0L)))[[1]]))
})
