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

test_that("a class whose methods raise R errors gets an R error and stays as it was", {
  # Each call either gives the exact values, from the methods that work, or
  # raises the class's own R error; with no way left to read the values it
  # must raise it. The values are checked where the class keeps them.
  skip_on_cran()
  fixtures <- altrep_fixtures()
  make_failing <- getNativeSymbolInfo("make_failing", fixtures)
  payload <- getNativeSymbolInfo("failing_payload", fixtures)
  values <- c(2020.25, 2020.5, NaN, -0.75, 5e-324)
  cases <- list(
    list(failing = "region", must_fail = FALSE),
    list(failing = "elt", must_fail = FALSE),
    list(failing = "dataptr", must_fail = FALSE),
    list(failing = "duplicate", must_fail = FALSE),
    list(failing = c("region", "elt", "dataptr", "duplicate"), must_fail = TRUE)
  )
  for (case in cases) {
    for (f in c("quarter_position", "set_quarter_position")) {
      label <- paste(f, "with", paste(case$failing, collapse = ", "), "failing")
      x <- .Call(make_failing, values + 0, case$failing)
      # set_quarter_position() says that it could not rewrite x; that is
      # test-not-rewritten.R's.
      res <- tryCatch(
        suppressWarnings(match.fun(f)(x), classes = "plovenix_warning_copy"),
        error = identity
      )
      if (inherits(res, "error")) {
        expect_match(conditionMessage(res), "^failing class: [a-z]+ refused$", label = label)
      } else {
        expect_false(case$must_fail, label = label)
        expect_same_bits(res, base_quarter(values), label = label)
      }
      expect_same_bits(.Call(payload, x), values, label = label)
    }
  }
  expect_identical(quarter_position(c(2020.25, 2020.5)), c(2, 3))
})

test_that("a read-only memory-mapped vector is read, never written", {
  # Its data pointer is the mapping itself: a write through it ends the
  # process, so the calls run in a child session.
  skip_on_cran()
  skip_on_os("windows")
  fixtures <- altrep_fixtures()
  values <- c(2020.25, 2020.5, NaN, -0.75, 1e300)
  file <- withr::local_tempfile(fileext = ".bin")
  writeBin(values, file)
  out <- run_in_child(c(
    sprintf("dll <- dyn.load(%s)", deparse(fixtures[["path"]])),
    sprintf("file <- %s", deparse(file)),
    "values <- readBin(file, 'double', n = 5)",
    "x <- .Call(getNativeSymbolInfo('make_mapped', dll), file, 5)",
    "want <- 4 * (values - floor(values)) + 1",
    "cat('copy:', identical(quarter_position(x), want), '\\n')",
    "cat('in place:', identical(set_quarter_position(x), want), '\\n')",
    "cat('kept:', identical(x[], values), identical(readBin(file, 'double', n = 5), values), '\\n')"
  ))
  label <- paste(out, collapse = "\n")
  expect_true(all(c("copy: TRUE ", "in place: TRUE ", "kept: TRUE TRUE ") %in% out),
              label = label)
  expect_identical(readBin(file, "double", n = 5), values)
})

test_that("a class that reports more values than it served is read as asked", {
  # Its region method reports 1000 values more than asked for; reading on
  # from that count overran the buffers of the calendar entry.
  skip_on_cran()
  make <- getNativeSymbolInfo("make_overreporting", altrep_fixtures())
  set.seed(11)
  days <- sample(-30000:60000, 2000, TRUE)
  days[c(3, 700)] <- NA
  decimals <- runif(2000, 1900, 2100)
  seconds <- days * 86400 + 43200
  int_seconds <- as.integer(round(runif(2000, -2.1e9, 2.1e9)))
  int_seconds[c(5, 900)] <- NA
  lt_quarter <- function(x) as.POSIXlt(x)$mon %/% 3L + 1L
  # A field's values shifted by 40 days, which carry into the month.
  lt <- as.POSIXlt(.Date(days))
  lt$mday <- .Call(make, lt$mday + 40L, NULL)
  cases <- list(
    list(label = "quarter_position", f = quarter_position,
         x = .Call(make, decimals, NULL), want = base_quarter(decimals)),
    list(label = "set_quarter_position",
         f = function(x) {
           suppressWarnings(set_quarter_position(x), classes = "plovenix_warning_copy")
         },
         x = .Call(make, decimals, NULL), want = base_quarter(decimals)),
    list(label = "quarter_number of decimals", f = quarter_number,
         x = .Call(make, decimals, NULL), want = quarter_number(decimals + 0)),
    list(label = "a Date", f = quarter_number,
         x = .Call(make, as.double(days), .Date(0)), want = lt_quarter(.Date(days))),
    list(label = "an integer Date", f = quarter_number,
         x = .Call(make, days, structure(0L, class = c("IDate", "Date"))),
         want = lt_quarter(.Date(days))),
    list(label = "an IDate without Date", f = quarter_number,
         x = .Call(make, days, structure(0L, class = "IDate")),
         want = lt_quarter(.Date(days))),
    list(label = "a UTC POSIXct", f = quarter_number,
         x = .Call(make, seconds, .POSIXct(0, tz = "UTC")),
         want = lt_quarter(.POSIXct(seconds, tz = "UTC"))),
    list(label = "a POSIXct in New York", f = quarter_number,
         x = .Call(make, seconds, .POSIXct(0, tz = "America/New_York")),
         want = lt_quarter(.POSIXct(seconds, tz = "America/New_York"))),
    list(label = "an integer POSIXct in New York", f = quarter_number,
         x = .Call(make, int_seconds, .POSIXct(0L, tz = "America/New_York")),
         want = lt_quarter(.POSIXct(as.double(int_seconds), tz = "America/New_York"))),
    list(label = "a POSIXlt", f = quarter_number, x = lt,
         want = lt_quarter(.Date(days + 40)))
  )
  for (case in cases) {
    got <- case$f(case$x)
    if (is.double(got)) {
      expect_same_bits(got, case$want, label = case$label)
    } else {
      expect_identical(got, case$want, label = case$label)
    }
  }
})
