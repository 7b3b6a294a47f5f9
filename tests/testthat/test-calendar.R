# quarter_number() of dates and date-times: the calendar quarter, or that
# of a year that starts in another month, and the year with it.

# The truth from R's own conversion: the fields of as.POSIXlt().
lt_quarter <- function(x, fiscal_start = 1, type = "quarter") {
  lt <- as.POSIXlt(x)
  m <- lt$mon
  q <- as.integer((m - (fiscal_start - 1)) %% 12 %/% 3 + 1)
  if (type == "quarter") return(q)
  year <- lt$year + 1900 + (fiscal_start != 1 & m >= fiscal_start - 1)
  if (type == "year.quarter") year + q / 10 else ifelse(is.na(q), NA, sprintf("%d Q%d", year, q))
}

# Every day from 1870 to 2169: the years before 1900 and from 2100 on lie
# outside the fast window, and 1900 and 2100 are not leap years. Shuffled,
# so that the vector path meets groups of eight with days on either side.
set.seed(25)
every_day <- as.Date(sample(-36524:72683), origin = "1970-01-01")

test_that("every day of three centuries has the quarter of as.POSIXlt()", {
  forms <- c("quarter", "year.quarter", "label")
  fields <- as.POSIXlt(every_day)
  idate <- structure(as.integer(every_day), class = c("IDate", "Date"))
  for (type in forms) {
    for (fs in 1:12) {
      label <- paste(type, "fiscal_start", fs)
      want <- lt_quarter(fields, fs, type)
      expect_identical(quarter_number(every_day, type, fs), want, label = label)
      # The same days as data.table stores them, as integers.
      expect_identical(quarter_number(idate, type, fs), want, label = paste("IDate", label))
    }
  }
})

test_that("quarters at the boundaries, before 1970, far out and missing", {
  d <- function(x) as.Date(x)
  cases <- list(
    list(x = d(c("2025-03-31", "2025-04-01", "2025-06-30", "2025-07-01",
                 "2025-09-30", "2025-10-01", "2025-12-31", "2026-01-01")),
         want = c(1L, 2L, 2L, 3L, 3L, 4L, 4L, 1L), label = "quarters' first and last days"),
    list(x = d(c("2024-02-29", "2000-02-29", "1900-02-28", "1900-03-01",
                 "2100-02-28", "2100-03-01")),
         want = c(1L, 1L, 1L, 1L, 1L, 1L), label = "leap days and the window's edges"),
    list(x = d(c("1969-12-31", "1969-10-01", "1969-09-30", "1583-07-01", "0001-04-01")),
         want = c(4L, 4L, 3L, 3L, 2L), label = "before 1970"),
    list(x = structure(c(20178.99, -0.25, -0.75, 20179.5), class = "Date"),
         want = c(1L, 4L, 4L, 2L), label = "a day's fraction stays in its day"),
    list(x = structure(c(NA, NaN, Inf, -Inf), class = "Date"), want = rep(NA_integer_, 4),
         label = "NA, NaN and infinite days"),
    # As R 4.2's as.POSIXlt() gives them; R 4.0's wraps these years around.
    list(x = structure(c(7.8e11, -7.8e11, 1e12, -1e12, 1e300), class = "Date"),
         want = c(2L, 3L, NA, NA, NA), label = "the years R holds, and beyond"),
    list(x = structure(c(NA, 20179L), class = c("IDate", "Date")), want = c(NA, 2L),
         label = "an IDate's NA"),
    list(x = c(a = d("2025-05-01"), b = d(NA)), want = c(a = 2L, b = NA),
         label = "names are kept"),
    list(x = structure(numeric(), class = "Date"), want = integer(), label = "empty")
  )
  for (case in cases) {
    expect_identical(quarter_number(case$x), case$want, label = case$label)
  }
})

test_that("the last days R can hold are the last that get a quarter", {
  # R keeps a date-time's year, less 1900, in an int; beyond, its date is
  # NA, although as.POSIXlt() may still fill in a month.
  last <- c(-784352321506, 784352270736)
  x <- structure(c(last[[1]] - 1, last, last[[2]] + 1), class = "Date")
  expect_identical(is.na(quarter_number(x)), c(TRUE, FALSE, FALSE, TRUE))
  skip_if_not(is.na(as.POSIXlt(x[[4]])), "this R wraps years beyond an int around")
  expect_identical(is.na(as.POSIXlt(x)), c(TRUE, FALSE, FALSE, TRUE))
  expect_identical(quarter_number(x), c(NA, lt_quarter(x[2:3]), NA))
})

# Each storage the compiled calendar reads, of the same days.
day_storages <- list(
  Date = function(days) structure(as.numeric(days) + 0.75, class = "Date"),
  IDate = function(days) structure(as.integer(days), class = c("IDate", "Date")),
  UTC = function(days) .POSIXct(days * 86400 + c(0, 86399.5, 43200, 86400 - 1e-6), tz = "UTC")
)

test_that("groups of eight on the window's edges take the right path", {
  # Each group is the second of three, at an index the vector loop starts a
  # group at; the others lie inside the window, so the loop runs.
  groups <- list(
    list(days = -25508:-25501, label = "inside, from 1900-03-01"),
    list(days = -25509:-25502, label = "1900-02-28 first, the rest inside"),
    list(days = -25512:-25505, label = "across 1900-03-01"),
    list(days = -25516:-25509, label = "outside, to 1900-02-28"),
    list(days = 47533:47540, label = "inside, to 2100-02-28"),
    list(days = 47534:47541, label = "2100-03-01 last, the rest inside"),
    list(days = 47537:47544, label = "across 2100-03-01"),
    list(days = c(47534:47540, NA), label = "the window's last days and NA"),
    list(days = c(NA, -25509, -25508:-25503), label = "NA, 1900-02-28 and the window")
  )
  inside <- 20000:20007
  for (group in groups) {
    days <- c(inside, group$days, inside)
    for (storage in names(day_storages)) {
      x <- day_storages[[storage]](days)
      for (fs in 1:12) {
        for (type in c("quarter", "year.quarter")) {
          expect_identical(quarter_number(x, type, fs), lt_quarter(x, fs, type),
                           label = paste(group$label, storage, type, fs))
        }
      }
    }
  }
})

test_that("one day in ten missing leaves the others' quarters in place", {
  set.seed(28)
  days <- sample(-25508:47540, 4000, replace = TRUE)
  days[sample.int(4000, 400)] <- NA
  for (storage in names(day_storages)) {
    x <- day_storages[[storage]](days)
    for (fs in c(1, 3, 7)) {
      for (type in c("quarter", "year.quarter")) {
        expect_identical(quarter_number(x, type, fs), lt_quarter(x, fs, type),
                         label = paste(storage, type, fs))
      }
    }
  }
})

test_that("the leap days that end 400-year cycles, and the years without", {
  # Outside the fast window from 2100 on and before 1900.
  cycles <- c(-10000, -9600, -400, 0, 400, 1600, 2000, 2400, 2800, 9600, 10000)
  centuries <- c(-9900, -100, 1700, 1800, 1900, 2100, 2200, 2300, 9900)
  y <- c(rep(cycles, each = 5), rep(centuries, each = 4))
  m <- c(rep(c(2, 2, 2, 3, 12), length(cycles)), rep(c(2, 2, 3, 12), length(centuries)))
  d <- c(rep(c(1, 28, 29, 1, 31), length(cycles)), rep(c(1, 28, 1, 31), length(centuries)))
  x <- structure(civil_days(y, m, d), class = "Date")
  for (fs in 1:12) {
    for (type in c("quarter", "year.quarter")) {
      want <- civil_quarter(y, m, fs, type)
      expect_identical(quarter_number(x, type, fs), want, label = paste(type, fs))
      idate <- structure(as.integer(x), class = c("IDate", "Date"))
      expect_identical(quarter_number(idate, type, fs), want, label = paste("IDate", type, fs))
    }
  }
})

test_that("year.quarter over 20,000 years, before year 0 too, against the leap rule", {
  set.seed(29)
  n <- 20000
  y <- sample(-10000:10000, n, replace = TRUE)
  m <- sample(1:12, n, replace = TRUE)
  # Each quarter's first and last days, and days between.
  d <- pmin(sample(c(1, 15, 28, 31), n, replace = TRUE),
            c(31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31)[m])
  x <- structure(civil_days(y, m, d), class = "Date")
  for (fs in 1:12) {
    expect_identical(quarter_number(x, "year.quarter", fs), civil_quarter(y, m, fs, "year.quarter"),
                     label = paste("year.quarter", fs))
  }
  expect_identical(quarter_number(x), civil_quarter(y, m))
})

test_that("seconds in UTC take the day of their floor, to the last fraction", {
  # The first day of each quarter from 1850 to 2150 and far out, and
  # instants on either side of its midnight: a millionth of a second, and
  # the next double below.
  y <- rep(c(seq(1850, 2150, by = 10), -5000, 5000), each = 4)
  m <- rep(c(1, 4, 7, 10), length.out = length(y))
  midnight <- civil_days(y, m, 1) * 86400
  below <- ifelse(midnight == 0, -5e-324, midnight - 2^(floor(log2(abs(midnight))) - 52))
  secs <- c(midnight, midnight - 1e-6, midnight + 1e-6, below)
  # Far out, a millionth is less than half the spacing of doubles.
  before <- secs < midnight
  want <- ifelse(before, civil_quarter(y, (m - 2) %% 12 + 1), civil_quarter(y, m))
  expect_identical(quarter_number(.POSIXct(secs, tz = "UTC")), want)
  expect_identical(quarter_number(.POSIXct(c(-5e-324, 5e-324, -0), tz = "UTC")), c(4L, 1L, 1L))
})

test_that("seconds stored as integers divide down to their day", {
  x <- c(-1L, -86399L, -86400L, -86401L, 0L, 86399L, 86400L, NA,
         -2147483647L, 2147483647L, -7948801L, -7948800L)
  want <- c(4L, 4L, 4L, 4L, 1L, 1L, 1L, NA, 4L, 1L, 3L, 4L)
  for (n in c(1, 4)) {
    # Alone, and long enough for the vector loop.
    got <- quarter_number(.POSIXct(rep(x, n), tz = "UTC"))
    expect_identical(got, rep(want, n), label = paste(n, "times"))
  }
  expect_identical(quarter_number(.POSIXct(-1L, tz = "UTC")), 4L)
  expect_identical(quarter_number(.POSIXct(rep(-1L, 16), tz = "UTC"), "year.quarter"),
                   rep(1969.4, 16))
})

test_that("date-times go by their own time zone", {
  at <- function(x, tz) as.POSIXct(x, tz = tz)
  ny <- at("2025-03-31 23:30", "America/New_York")
  cases <- list(
    list(x = ny, want = 1L, label = "23:30 on 31 March in New York"),
    list(x = structure(ny, tzone = "UTC"), want = 2L, label = "the same instant in UTC"),
    list(x = at("2025-04-01 03:30", "UTC"), want = 2L, label = "03:30 on 1 April in UTC"),
    list(x = at("2025-04-01 00:30", "Asia/Tokyo"), want = 2L, label = "Tokyo"),
    list(x = structure(ny, tzone = "GMT"), want = 2L, label = "GMT"),
    list(x = at(c("2025-06-30 23:59:59", "2025-07-01 00:00:00"), "UTC") + c(0.999, 0),
         want = c(2L, 3L), label = "fractions of a second in UTC"),
    list(x = .POSIXct(c(-1, -86400, -86401, NA), tz = "UTC"), want = c(4L, 4L, 4L, NA),
         label = "before 1970 in UTC"),
    list(x = .POSIXct(c(-1e12, 1e12), tz = "UTC"),
         want = lt_quarter(.POSIXct(c(-1e12, 1e12), tz = "UTC")), label = "far out in UTC"),
    list(x = as.POSIXlt(ny), want = 1L, label = "POSIXlt in New York"),
    list(x = as.POSIXlt("2025-04-01 03:30", tz = "UTC"), want = 2L, label = "POSIXlt in UTC"),
    list(x = as.POSIXlt(c(a = "2025-03-31 23:30", b = NA), tz = "America/New_York"),
         want = c(a = 1L, b = NA), label = "a POSIXlt keeps its names")
  )
  for (case in cases) {
    expect_identical(quarter_number(case$x), case$want, label = case$label)
  }
  # No time zone, or "", is the zone R runs in.
  withr::local_timezone("America/New_York")
  local <- .POSIXct(as.numeric(ny))
  expect_identical(quarter_number(local), 1L)
  expect_identical(quarter_number(structure(local, tzone = "")), 1L)
})

test_that("date-times in any zone agree with as.POSIXlt() on seeded instants", {
  set.seed(26)
  secs <- c(runif(5000, -4e9, 4e9), round(runif(5000, -4e9, 4e9) / 86400) * 86400)
  for (tz in c("UTC", "America/New_York", "Australia/Lord_Howe")) {
    x <- .POSIXct(secs, tz = tz)
    for (fs in c(1, 7, 12)) {
      expect_identical(quarter_number(x, fiscal_start = fs), lt_quarter(x, fs),
                       label = paste(tz, fs))
      expect_identical(quarter_number(x, "year.quarter", fs), lt_quarter(x, fs, "year.quarter"),
                       label = paste(tz, fs, "year.quarter"))
    }
  }
})

test_that("the forms name the year in which a fiscal year ends", {
  d <- as.Date(c("2025-06-30", "2025-07-01", "2025-12-01", "2026-02-28", NA))
  cases <- list(
    list(type = "year.quarter", fs = 1, want = c(2025.2, 2025.3, 2025.4, 2026.1, NA)),
    list(type = "year.quarter", fs = 7, want = c(2025.4, 2026.1, 2026.2, 2026.3, NA)),
    list(type = "quarter", fs = 12, want = c(3L, 3L, 1L, 1L, NA)),
    list(type = "year.quarter", fs = 12, want = c(2025.3, 2025.3, 2026.1, 2026.1, NA)),
    list(type = "label", fs = 7, want = c("2025 Q4", "2026 Q1", "2026 Q2", "2026 Q3", NA)),
    list(type = "label", fs = 1, want = c("2025 Q2", "2025 Q3", "2025 Q4", "2026 Q1", NA))
  )
  for (case in cases) {
    expect_identical(quarter_number(d, case$type, case$fs), case$want,
                     label = paste(case$type, case$fs))
  }
})

test_that("tsibble's day-counting classes and a compact sequence of days", {
  cases <- list(
    list(x = structure(c(20089, 20179), fiscal_start = 1,
                       class = c("yearquarter", "vctrs_vctr")),
         want = c(1L, 2L), label = "yearquarter fixture"),
    list(x = structure(c(20089, 20120, 20148, 20179), class = c("yearmonth", "vctrs_vctr")),
         want = c(1L, 1L, 1L, 2L), label = "yearmonth fixture"),
    list(x = structure(20178:20180, class = "Date"), want = c(1L, 2L, 2L),
         label = "a compact sequence of days")
  )
  for (case in cases) {
    expect_identical(quarter_number(case$x), case$want, label = case$label)
  }
  # Compact sequences of ints and of doubles, under the wrapper that their
  # class puts on them, are read in chunks and stay compact.
  for (days in list(structure(0:99999, class = "Date"),
                    structure(as.numeric(-50000:49999), class = "Date"))) {
    got <- quarter_number(days)
    shown <- utils::capture.output(.Internal(inspect(days, 0L)))
    expect_true(any(grepl("(compact)", shown, fixed = TRUE)), label = typeof(days))
    # as.POSIXlt() expands them, so it comes last.
    expect_identical(got, lt_quarter(days), label = typeof(days))
  }
})

test_that("days held by another package's ALTREP class are read through its methods", {
  make_chunked <- getNativeSymbolInfo("make_chunked", altrep_fixtures())
  days <- as.double(every_day[1:2000])
  # A region method that serves 3 values a request, or none, so that the
  # element method serves them. R 4.6 sets no class on such a vector, so
  # its entry is called as quarter_number() calls it.
  for (limit in c(3L, 0L)) {
    x <- .Call(make_chunked, days, limit)
    expect_identical(.Call(plovenix:::plovenix_calendar, x, 1L, 1L, FALSE),
                     lt_quarter(every_day[1:2000]), label = paste("a region of at most", limit))
  }
})

test_that("lubridate's quarter() agrees on every form and fiscal start", {
  # lubridate asks for the system's time zone as it loads, and warns where
  # the system cannot say.
  skip_if_not(suppressWarnings(requireNamespace("lubridate", quietly = TRUE)),
              "lubridate is not installed")
  # Before 1.8.0 its quarter() had no `type`.
  skip_if_not("type" %in% names(formals(lubridate::quarter)), "lubridate has no `type`")
  ny <- .POSIXct(as.numeric(as.POSIXct(every_day[1:5000])) + 3600 * 23.5,
                 tz = "America/New_York")
  for (x in list(every_day, ny, as.POSIXlt(ny))) {
    for (fs in 1:12) {
      expect_identical(quarter_number(x, fiscal_start = fs),
                       as.integer(lubridate::quarter(x, fiscal_start = fs)))
      expect_identical(quarter_number(x, "year.quarter", fs),
                       lubridate::quarter(x, "year.quarter", fiscal_start = fs))
    }
  }
})

test_that("data.table's IDate gets the quarter data.table gives", {
  skip_if_not_installed("data.table")
  x <- data.table::as.IDate(every_day)
  expect_identical(quarter_number(x), data.table::quarter(x))
})

bad_forms <- list(
  list(args = list(type = "year"), label = "an unknown type"),
  list(args = list(type = c("quarter", "label")), label = "two types"),
  list(args = list(type = NA_character_), label = "NA type"),
  list(args = list(type = 1), label = "a number for type"),
  list(args = list(fiscal_start = 0), label = "month 0"),
  list(args = list(fiscal_start = 13), label = "month 13"),
  list(args = list(fiscal_start = 6.5), label = "half a month"),
  list(args = list(fiscal_start = 1 - 1e-16), label = "the double below 1"),
  list(args = list(fiscal_start = c(m = 1 - 1e-16)), label = "the double below 1, named"),
  list(args = list(fiscal_start = c(m = 6.5)), label = "half a month, named"),
  list(args = list(fiscal_start = NA), label = "NA month"),
  list(args = list(fiscal_start = c(1, 7)), label = "two months"),
  list(args = list(fiscal_start = "7"), label = "text"),
  list(args = list(fiscal_start = factor(7)), label = "a factor")
)

test_that("a type or fiscal start outside those allowed is refused", {
  for (x in list(as.Date("2025-05-01"), 2025.25)) {
    for (case in bad_forms) {
      err <- tryCatch(do.call(quarter_number, c(list(x), case$args)), error = identity)
      expect_s3_class(err, "plovenix_error_argument")
      expect_identical(err$argument, names(case$args), label = case$label)
    }
  }
  expect_identical(quarter_number(as.Date("2025-05-01"), fiscal_start = 7L), 4L)
})

test_that("the refusals of a type or fiscal start read as pinned", {
  messages <- vapply(bad_forms, function(case) {
    err <- tryCatch(do.call(quarter_number, c(list(2025.25), case$args)), error = identity)
    paste0("[", case$label, "]\n", conditionMessage(err))
  }, "")
  expect_snapshot(writeLines(messages))
})

test_that("dates are counted without touching the random-number state", {
  seed <- if (exists(".Random.seed", globalenv())) get(".Random.seed", globalenv())
  withr::defer(if (!is.null(seed)) assign(".Random.seed", seed, globalenv()))
  suppressWarnings(rm(".Random.seed", envir = globalenv()))
  quarter_number(as.Date("2025-05-01"))
  expect_false(exists(".Random.seed", envir = globalenv(), inherits = FALSE))
})
