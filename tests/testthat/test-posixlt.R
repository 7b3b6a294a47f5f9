# quarter_number() of a POSIXlt: the quarter of the date its components
# show, as format() shows them, however unnormalised.

# `x` with the components given, set in the list itself, as every release
# takes it; no longer claimed balanced.
set_fields <- function(x, ...) {
  u <- unclass(x)
  fields <- list(...)
  for (f in names(fields)) u[[f]] <- fields[[f]]
  attr(u, "balanced") <- NULL
  structure(u, class = class(x))
}

# A POSIXlt of 2025-03-31 23:59:00 in UTC with the components given.
lt_with <- function(...) set_fields(as.POSIXlt("2025-03-31 23:59:00", tz = "UTC"), ...)

# The quarter of the date that format() shows.
shown_quarter <- function(x, fiscal_start = 1) {
  d <- as.POSIXlt(substr(format(x), 1, 10), tz = "UTC", format = "%Y-%m-%d")
  as.integer((d$mon - (fiscal_start - 1)) %% 12 %/% 3 + 1)
}

test_that("unnormalised components count as format() shows them", {
  cases <- list(
    list(x = lt_with(mon = 1L, mday = 50L), want = 1L, label = "50 February is in March"),
    list(x = lt_with(hour = 25L), want = 2L, label = "hour 25 of 31 March is in April"),
    list(x = lt_with(hour = 24L, min = 0L, sec = 0), want = 2L, label = "24:00 is midnight next"),
    list(x = lt_with(mon = 1L, mday = 60L, hour = 24L, min = 0L, sec = 0), want = 1L,
         label = "24:00 past a month's end is the first of the next"),
    list(x = lt_with(mon = 1L, mday = 60L, hour = 23L, min = 60L, sec = 0), want = 1L,
         label = "and so once a minute has carried into it"),
    list(x = lt_with(sec = 60.5), want = 1L, label = "a leap second stays in its minute"),
    list(x = lt_with(sec = 61), want = 2L, label = "second 61 carries"),
    list(x = lt_with(mon = 3L, mday = 1L, hour = 0L, min = 0L, sec = -0.5), want = 1L,
         label = "a negative fraction of a second"),
    list(x = lt_with(mon = 3L, mday = 1L, hour = 0L, min = -1L), want = 1L,
         label = "minute -1"),
    list(x = lt_with(mon = 3L, mday = 0L), want = 1L, label = "day 0 is the month's eve"),
    list(x = lt_with(mon = 12L, mday = 1L), want = 1L, label = "month 12 is next January"),
    list(x = lt_with(mon = -10L), want = 1L, label = "month -10"),
    list(x = lt_with(mday = -400L), want = 1L, label = "day -400"),
    list(x = lt_with(mday = 1.9, mon = 6), want = 3L, label = "doubles count as truncated"),
    list(x = lt_with(min = 1e10), want = NA_integer_, label = "a component outside an int"),
    list(x = lt_with(mday = 1000000L), want = 1L, label = "day a million"),
    list(x = lt_with(mday = 1000001L), want = NA_integer_, label = "beyond a million days"),
    list(x = lt_with(mday = 1000000L, hour = 24L), want = NA_integer_,
         label = "a million days and one carried"),
    list(x = lt_with(mday = -1000000L, hour = -1L), want = NA_integer_,
         label = "a million days back and one carried"),
    list(x = lt_with(year = 7000L, mon = 4L), want = 2L, label = "a far year")
  )
  for (case in cases) {
    expect_identical(quarter_number(case$x), case$want, label = case$label)
    # R's coercion of min = 1e10 warns.
    expect_identical(case$want, suppressWarnings(shown_quarter(case$x)), label = case$label)
  }
  # Days beyond an int, with one within it.
  far <- set_fields(as.POSIXlt(c("2025-05-31", "2025-08-31"), tz = "UTC"),
                    year = c(1e7L, 125L))
  expect_identical(quarter_number(far, "year.quarter"), c(10001900.2, 2025.3))
})

test_that("NA in any component gives NA, and names are kept", {
  for (f in c("sec", "min", "hour", "mday", "mon", "year")) {
    x <- as.POSIXlt(c(a = "2025-05-01 10:00", b = "2025-08-01 10:00"), tz = "UTC")
    v <- unclass(x)[[f]]
    v[[2]] <- NA
    x <- do.call(set_fields, c(list(x), stats::setNames(list(v), f)))
    expect_identical(quarter_number(x), c(a = 2L, b = NA), label = f)
    storage.mode(v) <- "double"
    x <- do.call(set_fields, c(list(x), stats::setNames(list(v), f)))
    expect_identical(quarter_number(x), c(a = 2L, b = NA), label = paste(f, "as double"))
  }
  x <- lt_with(sec = NaN)
  expect_identical(quarter_number(x), NA_integer_)
  x <- lt_with(mday = NA)
  expect_identical(quarter_number(x), NA_integer_, label = "a logical NA")
  expect_identical(quarter_number(as.POSIXlt(character(), tz = "UTC")), integer())
})

test_that("components of other lengths are recycled, as format() does", {
  x <- as.POSIXlt(c("2025-01-15", "2025-04-15", "2025-07-15", "2025-10-15"), tz = "UTC")
  x <- set_fields(x, mon = c(0L, 3L))
  expect_identical(quarter_number(x), c(1L, 2L, 1L, 2L))
  # A compact sequence as a component.
  x <- set_fields(x, mday = 1:4)
  expect_identical(quarter_number(x), c(1L, 2L, 1L, 2L))
  x <- set_fields(x, hour = c(0L, 24L * 100L))
  expect_identical(quarter_number(x), shown_quarter(x))
})

test_that("a POSIXlt in any zone gives the quarter of its own fields", {
  set.seed(32)
  secs <- runif(2000, -6e9, 6e9)
  for (tz in c("UTC", "America/New_York", "Pacific/Apia", "Asia/Kathmandu")) {
    x <- as.POSIXlt(.POSIXct(secs, tz = tz))
    for (fs in c(1, 3, 7, 12)) {
      expect_identical(quarter_number(x, fiscal_start = fs),
                       as.integer((x$mon - (fs - 1)) %% 12 %/% 3 + 1), label = paste(tz, fs))
    }
    expect_identical(quarter_number(x, "year.quarter"),
                     x$year + 1900 + (x$mon %/% 3L + 1L) / 10, label = tz)
  }
})

test_that("seeded unnormalised components agree with format() on every fiscal start", {
  set.seed(33)
  n <- 4000
  mday <- sample(-800:800, n, replace = TRUE)
  mon <- sample(-40:40, n, replace = TRUE)
  # Days around the quarters' boundaries.
  mday[1:1000] <- sample(-2:2, 1000, replace = TRUE)
  mon[1:1000] <- sample(0:11, 1000, replace = TRUE)
  sec <- round(runif(n, -200, 200), 2)
  min <- sample(-200:200, n, replace = TRUE)
  hour <- sample(-60:60, n, replace = TRUE)
  # Within a second of midnight: just before, and on it or just after.
  before <- 1001:2000
  sec[before] <- sample(c(59, 59.99, 60, 60.99), 1000, replace = TRUE)
  min[before] <- 59L
  hour[before] <- sample(c(-1L, 23L, 47L), 1000, replace = TRUE)
  after <- 2001:3000
  sec[after] <- sample(c(0, 0.01, 61 - 1e-9), 1000, replace = TRUE)
  min[after] <- sample(c(0L, -1L), 1000, replace = TRUE)
  hour[after] <- sample(c(0L, 24L), 1000, replace = TRUE)
  x <- set_fields(as.POSIXlt(rep("2000-01-01", n), tz = "UTC"),
                  sec = sec, min = min, hour = hour, mday = mday, mon = mon,
                  year = sample(-200:400, n, replace = TRUE))
  for (fs in 1:12) {
    expect_identical(quarter_number(x, fiscal_start = fs), shown_quarter(x, fs),
                     label = paste("fiscal_start", fs))
  }
})

test_that("a balanced or unbalanced POSIXlt of R 4.3 on gives the same", {
  skip_if(getRversion() < "4.3.0", "no balancing before R 4.3")
  x <- as.POSIXlt(c("2025-03-31 23:00", "2025-06-30 23:00"), tz = "UTC")
  x <- set_fields(x, hour = c(24L, 24L))
  balanced <- balancePOSIXlt(x)
  expect_true(isTRUE(attr(balanced, "balanced")))
  expect_identical(quarter_number(x), c(2L, 3L))
  expect_identical(quarter_number(balanced), c(2L, 3L))
})
