# quarter_number(): the quarter of each decimal time, a value within ts.eps
# of a boundary counting as on it.

# The calendar quarter of each observation of a monthly series.
calendar_quarter <- function(s) as.integer((cycle(s) - 1) %/% 3 + 1)

test_that("quarter_number() gives the quarter of each value", {
  cases <- list(
    list(x = c(2020, 2020.25, 2020.5, 2020.75, 2021), want = c(1L, 2L, 3L, 4L, 1L),
         label = "quarters"),
    list(x = c(2020.1, 2020.3, 2020.6, 2020.9), want = 1:4, label = "between quarters"),
    list(x = c(-0.25, -0.5, -1, -0.9), want = c(4L, 3L, 1L, 1L), label = "negatives"),
    list(x = c(2041.2499999999998, 2020.999999999999, 2020.2500049),
         want = c(2L, 1L, 2L), label = "within ts.eps of a boundary"),
    list(x = c(2020.2499, 2020.7499), want = c(1L, 3L), label = "just outside ts.eps"),
    list(x = c(NA, NaN, Inf, -Inf), want = rep(NA_integer_, 4), label = "NA, NaN, Inf"),
    list(x = c(0, -0, 5e-324, -5e-324, 0.9999999999999999), want = c(1L, 1L, 1L, 1L, 1L),
         label = "zeros, subnormals and a fraction within ts.eps of 1"),
    list(x = c(2^49 + 0.25, -2^49 - 0.25, 2^52 - 0.5, 2^52, 1e300, -.Machine$double.xmax),
         want = c(2L, 4L, 3L, 1L, 1L, 1L), label = "large values"),
    list(x = numeric(), want = integer(), label = "empty")
  )
  for (case in cases) {
    expect_identical(quarter_number(case$x), case$want, label = case$label)
  }
})

test_that("quarter_number() agrees with the rule on seeded random values", {
  set.seed(21)
  x <- c(runif(5000, -3000, 3000), round(runif(5000, 1900, 2100) * 4) / 4,
         round(runif(5000, 1900, 2100) * 12) / 12 + runif(5000, -2e-5, 2e-5))
  for (eps in c(0, 1e-5, 1e-3, 0.1)) {
    expect_identical(quarter_number(x, ts.eps = eps), base_number(x, eps),
                     label = paste("ts.eps", eps))
  }
})

test_that("every month of a long monthly index gets its calendar quarter", {
  # Fifty years of months hold values such as 2041.2499999999998 for April,
  # whose quarter position is just below 2, so floor() of it is wrong; on
  # R 4.2, in 46 of these series. Each start month of 1990 to 2025.
  starts <- expand.grid(month = 1:12, year = 1990:2025)
  wrong <- character()
  for (i in seq_len(nrow(starts))) {
    start <- c(starts$year[[i]], starts$month[[i]])
    s <- ts(seq_len(600), start = start, frequency = 12)
    if (!identical(as.vector(quarter_number(time(s))), calendar_quarter(s))) {
      wrong <- c(wrong, paste(start, collapse = "-"))
    }
  }
  expect_identical(wrong, character())
})

test_that("a zoo yearmon gets its calendar quarter in every month", {
  # Fixtures as zoo builds them, (year * 12 + month - 1) / 12, so the test
  # runs without zoo too.
  months <- 0:(12 * 50 - 1)
  ym <- structure((1990 * 12 + months) / 12, class = "yearmon")
  expect_identical(quarter_number(ym), as.integer(months %% 12 %/% 3 + 1))
  skip_if_not_installed("zoo")
  ym <- zoo::as.yearmon(2018 + 3 / 12) + months / 12
  expect_identical(quarter_number(ym), as.integer((months + 3) %% 12 %/% 3 + 1))
  yq <- zoo::as.yearqtr(c("2020 Q1", "2020 Q2", "2021 Q3", "1999 Q4", NA))
  expect_identical(quarter_number(yq), as.integer(stats::cycle(yq)))
})

test_that("quarter_number() keeps the attributes that quarter_position() keeps", {
  quarterly <- time(ts(1:6, start = c(2020, 3), frequency = 4))
  cases <- list(
    list(x = quarterly, label = "a series' time index"),
    list(x = c(a = 0.25, b = 1.5), label = "names"),
    list(x = matrix(c(1.25, 2.5, 3.75, 4), 2), label = "matrix"),
    list(x = structure(c(1.5, 2.75), class = "odd", note = "kept"),
         label = "a class of the user's"),
    list(x = c(a = 1L, b = 2L), label = "names of a coerced integer"),
    list(x = structure(c(a = 2020, b = 2020.25), class = "yearqtr"),
         label = "yearqtr, whose class goes")
  )
  for (case in cases) {
    before <- serialize(case$x, NULL)
    got <- quarter_number(case$x)
    expect_true(is.integer(got), label = case$label)
    expect_identical(attributes(got), attributes(quarter_position(case$x)),
                     label = case$label)
    expect_identical(serialize(case$x, NULL), before, label = case$label)
  }
  expect_identical(quarter_number(quarterly),
                   ts(c(3L, 4L, 1L, 2L, 3L, 4L), start = c(2020, 3), frequency = 4))
})

test_that("other types are coerced, and compact sequences are read as they are", {
  cases <- list(
    list(x = c(7L, NA), want = c(1L, NA), label = "integer"),
    list(x = c(TRUE, NA), want = c(1L, NA), label = "logical"),
    list(x = as.raw(c(0, 255)), want = c(1L, 1L), label = "raw"),
    list(x = c(1.25 + 0i, -0.5 + 0i), want = c(2L, 3L), label = "complex"),
    list(x = 3:6, want = rep(1L, 4), label = "compact integer sequence"),
    list(x = as.double(1:4), want = rep(1L, 4), label = "compact double sequence")
  )
  for (case in cases) {
    before <- case$x
    expect_identical(quarter_number(case$x), case$want, label = case$label)
    expect_identical(case$x, before, label = case$label)
  }
  x <- as.double(1:1000)
  quarter_number(x)
  expect_false(grepl("expanded", utils::capture.output(.Internal(inspect(x, 0L)))[[1]]))
})

test_that("ts.eps is the tolerance, read from the option by default", {
  x <- c(2020.2499, 2020.999999999999)
  expect_identical(quarter_number(x), c(1L, 1L))
  expect_identical(quarter_number(x, ts.eps = 0), c(1L, 4L))
  expect_identical(quarter_number(x, ts.eps = 1e-3), c(2L, 1L))
  expect_identical(quarter_number(x, ts.eps = 0L), c(1L, 4L))
  withr::local_options(ts.eps = 1e-3)
  expect_identical(quarter_number(x), c(2L, 1L))
})

bad_eps <- list(
  list(eps = NA, label = "NA"),
  list(eps = NA_real_, label = "NA_real_"),
  list(eps = -1e-5, label = "negative"),
  list(eps = Inf, label = "infinite"),
  # 2020.2 would be within 0.2 of 2020.25 and count as quarter 2.
  list(eps = 0.2, label = "an eighth or more"),
  list(eps = c(1e-5, 1e-4), label = "two values"),
  list(eps = numeric(), label = "empty"),
  list(eps = "1e-5", label = "text"),
  list(eps = NULL, label = "NULL"),
  list(eps = factor("1"), label = "factor")
)

test_that("a ts.eps that is no tolerance is refused, as argument or option", {
  for (case in bad_eps) {
    err <- tryCatch(quarter_number(2020.25, ts.eps = case$eps), error = identity)
    expect_s3_class(err, c("plovenix_error_argument", "plovenix_error", "error",
                           "condition"), exact = TRUE)
    expect_identical(err$argument, "ts.eps", label = case$label)
    expect_identical(conditionCall(err), quote(quarter_number(2020.25, ts.eps = case$eps)),
                     label = case$label)
  }
  # The option is checked as the argument is, on the common call too; set
  # to NULL, it is unset.
  set <- Filter(function(case) !is.null(case$eps), bad_eps)
  for (case in c(set, list(list(eps = 0.125, label = "an eighth")))) {
    withr::local_options(ts.eps = case$eps)
    expect_error(quarter_number(2020.25), class = "plovenix_error_argument",
                 label = case$label)
  }
  # withr before 2.5 drops a NULL option instead of unsetting it.
  unset <- options(ts.eps = NULL)
  withr::defer(options(unset))
  expect_identical(quarter_number(2020.999999999999), 1L)
  withr::local_options(ts.eps = 0L)
  expect_identical(quarter_number(2020.999999999999), 4L)
})

test_that("ts.eps is taken up to the double just below 1/8, and refused from 1/8", {
  # 2^-56 is the spacing of doubles just below 1/8.
  cases <- data.frame(eps = c(0.125 - 2^-56, 0.125, 0.125 + 2^-55),
                      accepted = c(TRUE, FALSE, FALSE),
                      label = c("just below 1/8", "1/8", "just above 1/8"))
  for (i in seq_len(nrow(cases))) {
    got <- tryCatch(quarter_number(2020.25, ts.eps = cases$eps[[i]]),
                    plovenix_error_argument = function(e) "refused")
    want <- if (cases$accepted[[i]]) 2L else "refused"
    expect_identical(got, want, label = cases$label[[i]])
  }
})

test_that("the ts.eps refusals read as pinned", {
  messages <- vapply(bad_eps, function(case) {
    err <- tryCatch(quarter_number(2020.25, ts.eps = case$eps), error = identity)
    paste0("[", case$label, "]\n", conditionMessage(err))
  }, "")
  expect_snapshot(writeLines(messages))
})

test_that("other types are refused by quarter_number() and by its entry", {
  cases <- list(
    list(x = c("2020.25", "a"), type = "character"),
    list(x = list(1.25, 2), type = "list"),
    list(x = NULL, type = "NULL"),
    list(x = mean, type = "closure")
  )
  for (case in cases) {
    err <- tryCatch(quarter_number(case$x), error = identity)
    expect_s3_class(err, c("plovenix_error_type", "plovenix_error",
                           "Rcpp::not_compatible", "C++Error", "error", "condition"),
                    exact = TRUE)
    expect_match(conditionMessage(err), "quarter_number()", fixed = TRUE)
    err <- tryCatch(.Call(plovenix:::plovenix_rcpp_qtnumber, case$x, 1e-5),
                    error = identity)
    expect_s3_class(err, c("Rcpp::not_compatible", "C++Error", "error", "condition"),
                    exact = TRUE)
    expect_identical(
      conditionMessage(err),
      sprintf("Not compatible with requested type: [type=%s; target=double].", case$type)
    )
  }
})

test_that("the entry gives NULL for a tolerance it refuses, and for the single call's other x", {
  # NULL sends quarter_number() down its checking path, which names the
  # fault. Without a tolerance, the single call reads the option ts.eps,
  # for an unclassed double only.
  entry <- function(x, eps) .Call(plovenix:::plovenix_rcpp_qtnumber, x, eps)
  x <- 2020.999999999999
  expect_identical(entry(x, 1e-5), 1L)
  for (eps in list(NA_real_, "a", -1e-5, 0.125, c(0, 0), 1L, factor("1"))) {
    expect_null(entry(x, eps), label = deparse(eps))
  }
  expect_identical(entry(x, NULL), 1L)
  for (other in list(1L, structure(x, class = "odd"), as.Date("2020-01-01"), "a")) {
    expect_null(entry(other, NULL), label = deparse(other))
  }
  withr::local_options(ts.eps = 0)
  expect_identical(entry(x, NULL), 4L)
  withr::local_options(ts.eps = NA_real_)
  expect_null(entry(x, NULL))
})

test_that("the year with the quarter goes by the same tolerance", {
  cases <- list(
    list(x = c(2025.9999999999998, 2026, 2026.1, 2026.2499999999998, 2026.7),
         want = c(2026.1, 2026.1, 2026.1, 2026.2, 2026.3), label = "within ts.eps"),
    list(x = c(-0.25, -1, -0.9, 0), want = c(-1 + 0.4, -1 + 0.1, -1 + 0.1, 0.1),
         label = "negatives"),
    list(x = c(NA, NaN, Inf), want = rep(NA_real_, 3), label = "NA, NaN, Inf")
  )
  for (case in cases) {
    expect_identical(quarter_number(case$x, "year.quarter"), case$want, label = case$label)
  }
  # The double just below 2026, made without parsing, which valgrind does
  # in doubles where R's parser uses long doubles.
  expect_identical(quarter_number(2026 - 2^-42, "year.quarter", ts.eps = 0), 2025.4)
  expect_identical(quarter_number(c(2025.9999999999998, NA), "label"), c("2026 Q1", NA))
  # A year from July: July 2020 is the first quarter of 2021.
  expect_identical(quarter_number(2020.5, "year.quarter", fiscal_start = 7), 2021.1)
  expect_identical(quarter_number(2020.5 - 1e-13, fiscal_start = 7), 1L)
  quarterly <- time(ts(1:4, start = c(2020, 3), frequency = 4))
  expect_identical(quarter_number(quarterly, "year.quarter"),
                   ts(c(2020.3, 2020.4, 2021.1, 2021.2), start = c(2020, 3), frequency = 4))
})

test_that("the forms agree with the rule on seeded random values and fiscal starts", {
  set.seed(25)
  x <- c(runif(3000, -3000, 3000), round(runif(3000, 1900, 2100) * 12) / 12 +
           runif(3000, -2e-5, 2e-5))
  for (fs in c(1, 2, 4, 7, 12)) {
    want <- base_year_quarter(x, fs = fs)
    expect_equal(quarter_number(x, "year.quarter", fs), want, tolerance = 0,
                 label = paste("fiscal_start", fs))
    expect_identical(quarter_number(x, fiscal_start = fs),
                     as.integer(round((want - floor(want)) * 10)), label = paste("quarters", fs))
  }
})

test_that("every month of a monthly index gets its fiscal quarter and year", {
  s <- ts(seq_len(600), start = c(1990, 1), frequency = 12)
  month <- as.integer(cycle(s)) - 1L
  year <- floor(time(s) + 1e-6)
  for (fs in 1:12) {
    q <- (month - (fs - 1)) %% 12 %/% 3 + 1
    fy <- year + (fs != 1 & month >= fs - 1)
    expect_identical(as.vector(quarter_number(time(s), fiscal_start = fs)), as.integer(q),
                     label = paste("quarters", fs))
    expect_identical(as.vector(quarter_number(time(s), "year.quarter", fs)),
                     as.vector(fy + q / 10), label = paste("years", fs))
  }
})

test_that("the index of a series that starts off its grid warns, on its grid not", {
  off <- function(start, frequency) ts(seq_len(40), start = start, frequency = frequency)
  # As ts(x, start = decimal_date(as.Date("2010-04-01")), frequency = 4) makes it.
  quarterly <- off(2010 + 90 / 365, 4)
  w <- tryCatch(quarter_number(time(quarterly)), warning = identity)
  expect_s3_class(w, c("plovenix_warning_off_grid", "plovenix_warning", "warning"))
  expect_identical(w$grid_start, c(2010, 2))
  expect_identical(conditionCall(w), quote(quarter_number(time(quarterly))))
  # It says what cycle() gives; the quarters themselves are those of the values.
  expect_identical(as.integer(cycle(quarterly))[1:4], c(2L, 3L, 4L, 1L))
  got <- suppressWarnings(quarter_number(time(quarterly)))
  expect_identical(as.vector(got)[1:4], c(1L, 2L, 3L, 4L))
  expect_warning(quarter_number(time(off(2019.99, 12))), class = "plovenix_warning_off_grid")
  expect_warning(quarter_number(time(quarterly), "year.quarter"),
                 class = "plovenix_warning_off_grid")
  on_grid <- list(
    off(c(2010, 2), 4), off(c(2018, 4), 12), off(2010.25 + 1e-7, 4),
    aggregate(window(co2, start = c(1960, 1)), nfrequency = 4),
    off(2010.3, 1 / 3)
  )
  for (s in on_grid) expect_warning(quarter_number(time(s)), NA)
  # ts.eps decides, as it does for start().
  withr::local_options(ts.eps = 0.01)
  expect_warning(quarter_number(time(off(2010.252, 4))), NA)
})

test_that("the off-grid warning reads as pinned", {
  quarterly <- ts(1:4, start = 2010 + 90 / 365, frequency = 4)
  message <- tryCatch(quarter_number(time(quarterly)), warning = conditionMessage)
  expect_snapshot(writeLines(message))
})

# Frequencies whose grids put no quarter boundary where the calendar has
# one, and those that do: yearly and half-yearly series, whose observations
# each start a quarter, and multiples of 4 that count no days or weeks.
off_quarter_frequencies <- c(365.25, 365, 366, 52, 365.25 / 7, 7, 28, 168, 1460,
                             8760, 8766, 3, 6, 0.4)
on_quarter_frequencies <- c(1, 2, 4, 8, 12, 24, 36, 48, 1 / 2, 1 / 5)

test_that("the index of a series whose grid is off the quarters warns, once", {
  for (f in off_quarter_frequencies) {
    for (start in list(2010, 2010 + 90 / 365)) {
      s <- ts(seq_len(20), start = start, frequency = f)
      label <- paste("frequency", f, "from", start[[1]])
      w <- tryCatch(quarter_number(time(s), "year.quarter"), warning = identity)
      expect_s3_class(w, c("plovenix_warning_off_quarters", "plovenix_warning", "warning",
                         "condition"), exact = TRUE)
      expect_identical(w$frequency, f, label = label)
      expect_identical(conditionCall(w), quote(quarter_number(time(s), "year.quarter")),
                       label = label)
      expect_match(conditionMessage(w), "takes a Date", fixed = TRUE, label = label)
      warned <- 0L
      withCallingHandlers(quarter_number(time(s)), warning = function(w) {
        warned <<- warned + 1L
        invokeRestart("muffleWarning")
      })
      expect_identical(warned, 1L, label = label)
    }
  }
  for (f in on_quarter_frequencies) {
    s <- ts(seq_len(20), start = 2010, frequency = f)
    expect_warning(quarter_number(time(s)), NA, label = paste("frequency", f))
  }
})

test_that("on the quarters, an index's quarters are those of its periods' months", {
  # Each observation of a grid of f periods a year starts in month
  # (period - 1) * 12 / f, the months being the calendar's; f = 1 and 2
  # observations start a quarter, the others share one.
  for (f in c(1, 2, 4, 8, 12, 24, 36, 48)) {
    s <- ts(seq_len(40 * f), start = c(1990, 1), frequency = f)
    month <- (as.integer(cycle(s)) - 1) * 12 / f
    want <- as.integer(floor(month) %/% 3 + 1)
    expect_identical(as.vector(quarter_number(time(s))), want, label = paste("frequency", f))
  }
})

test_that("the quarters of a daily or weekly index are not those of its dates", {
  # What the warning is for: day by day, the decimal times and the dates
  # disagree near every quarter boundary.
  first <- as.Date("2010-01-01")
  cases <- list(
    list(frequency = 365.25, by = "day", n = 3000L),
    list(frequency = 365, by = "day", n = 3650L),
    list(frequency = 52, by = "week", n = 520L),
    list(frequency = 7, by = "day", n = 700L)
  )
  for (case in cases) {
    s <- ts(seq_len(case$n), start = 2010, frequency = case$frequency)
    days <- seq(first, by = case$by, length.out = length(s))
    decimal <- suppressWarnings(as.vector(quarter_number(time(s))))
    expect_gt(sum(decimal != quarter_number(days)), 0)
    expect_identical(quarter_number(days), as.integer(as.POSIXlt(days)$mon %/% 3 + 1))
  }
})

test_that("the warnings and refusals of series off the quarters read as pinned", {
  messages <- vapply(c(365.25, 52, 7, 168, 8760, 6), function(f) {
    s <- ts(1:10, start = 2010, frequency = f)
    paste0("[frequency ", f, "]\n",
           tryCatch(quarter_number(time(s)), warning = conditionMessage), "\n",
           tryCatch(quarter_number(s), error = conditionMessage))
  }, "")
  expect_snapshot(writeLines(messages))
})
