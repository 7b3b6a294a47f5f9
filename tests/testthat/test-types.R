test_that("each accepted type is coerced to double, leaving the argument as it was", {
  cases <- list(
    list(x = c(7L, 12L, NA), want = c(1, 1, NA), label = "integer"),
    list(x = c(TRUE, FALSE, NA), want = c(1, 1, NA), label = "logical"),
    list(x = as.raw(c(0, 3, 255)), want = c(1, 1, 1), label = "raw"),
    list(x = c(1.25 + 0i, -0.5 + 0i), want = c(2, 3), label = "complex"),
    list(x = 3:6, want = c(1, 1, 1, 1), label = "compact integer sequence")
  )
  for (case in cases) {
    before <- case$x
    for (f in list(quarter_position, set_quarter_position)) {
      # set_quarter_position() says that it could not rewrite x.
      if (identical(f, set_quarter_position)) {
        expect_warning(got <- f(case$x), class = "plovenix_warning_copy")
      } else {
        got <- f(case$x)
      }
      expect_identical(got, case$want, label = case$label)
      expect_identical(case$x, before, label = case$label)
    }
  }
})

test_that("complex values with imaginary parts warn as R's coercion does", {
  x <- c(1.5 + 2i)
  expect_warning(got <- quarter_position(x), "imaginary parts discarded")
  expect_identical(got, 3)
  expect_identical(x, 1.5 + 2i)
})

test_that("attributes are kept", {
  named <- c(a = 0.25, b = 1.5)
  mat <- matrix(c(1.25, 2.5, 3.75, 4), 2, dimnames = list(c("r1", "r2"), NULL))
  quarterly <- ts(c(5, 6, 7, 8, 9), start = c(2020, 2), frequency = 4)
  cases <- list(
    list(x = named, label = "names"),
    list(x = mat, label = "dim and dimnames"),
    list(x = time(quarterly), label = "ts"),
    list(x = structure(c(1.5, 2), class = "my_class", note = "kept"),
         label = "class and custom attribute"),
    list(x = c(a = 1L, b = 2L), label = "names of a coerced integer")
  )
  for (case in cases) {
    got <- quarter_position(case$x)
    expect_identical(attributes(got), attributes(case$x), label = case$label)
    expect_same_bits(as.vector(unclass(got)),
                     base_quarter(as.double(unclass(case$x))),
                     label = case$label)
  }
})

test_that("the time index of R's quarterly series gives their cycle", {
  for (name in c("UKgas", "JohnsonJohnson", "UKDriverDeaths", "presidents")) {
    series <- get(name, envir = asNamespace("datasets"))
    if (frequency(series) != 4) next
    q <- quarter_position(time(series))
    expect_identical(as.vector(q), as.double(cycle(series)), label = name)
    expect_identical(tsp(q), tsp(series), label = name)
  }
})

test_that("dates are read as the type their days are held in", {
  # The compiled code reads doubles or integers; logical days, as .Date(NA)
  # holds, are converted, text and lists refused.
  cases <- list(
    list(x = .Date(rep(NA, 5)), want = rep(NA_integer_, 5), label = "logical NA"),
    list(x = .Date(c(TRUE, FALSE, NA)), want = c(1L, 1L, NA), label = "logical"),
    list(x = .Date(c(0L, 100L, NA)), want = c(1L, 2L, NA), label = "integer"),
    list(x = .Date("2020-05-01"), error = "character", label = "text"),
    list(x = .Date(list(18000)), error = "list", label = "list")
  )
  for (case in cases) {
    if (is.null(case$error)) {
      expect_identical(quarter_number(case$x), case$want, label = case$label)
      expect_identical(quarter_number(case$x, "year.quarter"),
                       c(1970.1, 1970.2)[case$want] + 0, label = case$label)
    } else {
      err <- expect_error(quarter_number(case$x), class = "plovenix_error_class",
                          label = case$label)
      expect_identical(err$type, case$error, label = case$label)
    }
  }
  # The calendar entry itself refuses any other storage, reading nothing.
  for (x in list(c(NA, TRUE), "2020", list(1), as.raw(1))) {
    expect_error(.Call(plovenix:::plovenix_calendar, x, 1L, 1L, FALSE),
                 "not as doubles or integers", label = typeof(x))
  }
  # So do the entries for a zone's seconds (doubles only: a compact
  # sequence would be read as doubles) and for a POSIXlt's fields.
  for (x in list(1:3, c(0L, NA), NA, "2020", list(1))) {
    expect_error(.Call(plovenix:::plovenix_zone_days, x, 1L),
                 "not as doubles", label = typeof(x))
    fields <- rep(list(0L), 6)
    fields[[4]] <- x
    if (is.numeric(x)) next
    expect_error(.Call(plovenix:::plovenix_lt_days, fields, NULL),
                 "not as doubles or integers", label = typeof(x))
  }
})
