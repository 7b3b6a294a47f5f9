# quarter_number()'s forms beyond the quarter: the first and last days of
# the quarter, the labels, lubridate's with_year, and a class's own fiscal
# year.

# The truth from base R's calendar: quarters that start in month `fs`, as
# seq() steps them, three months at a time, from before the first of
# `days` to after the last. Each day's quarter is the interval it falls in.
seq_bounds <- function(days, fs, type) {
  first_year <- as.integer(format(min(days), "%Y")) - 1L
  last_year <- as.integer(format(max(days), "%Y")) + 1L
  starts <- seq(as.Date(sprintf("%04d-%02d-01", first_year, fs)),
                as.Date(sprintf("%04d-12-31", last_year)), by = "3 months")
  at <- findInterval(days, starts)
  out <- if (type == "date_first") starts[at] else starts[at + 1L] - 1
  out[is.na(days)] <- NA
  out
}

# Every day from 1870 to 2169, shuffled, so that the window's first and last
# years, the years on either side and groups of days across them all occur.
set.seed(30)
all_days <- as.Date(sample(-36524:72683), origin = "1970-01-01")

# expect_identical() over these days, reporting a fault in seconds: waldo's
# diff of errors scattered over 109,000 shuffled days takes minutes each.
expect_same_days <- function(got, want, label) {
  differ <- which(is.na(got) != is.na(want) | (!is.na(got) & !is.na(want) & got != want))
  if (!length(differ)) return(expect_identical(got, want, label = label))
  expect_identical(got[head(differ, 10)], want[head(differ, 10)],
                   label = paste0(label, ", the first of ", length(differ), " wrong days"))
}

test_that("every day of three centuries has its quarter's first and last day", {
  for (type in c("date_first", "date_last")) {
    for (fs in 1:12) {
      want <- seq_bounds(all_days, fs, type)
      expect_same_days(quarter_number(all_days, type, fs), want,
                       label = paste(type, "fiscal_start", fs))
    }
  }
})

test_that("days ten thousand years either side of year 0 have their quarter's days", {
  # Quarter starts stepped by seq() back and forward from year 0, where
  # format() and as.Date() of text no longer reach.
  far_bounds <- function(days, fs, type) {
    origin <- as.Date(sprintf("0000-%02d-01", fs))
    starts <- c(rev(seq(origin, by = "-3 months", length.out = 48000))[-48000],
                seq(origin, by = "3 months", length.out = 48000))
    at <- findInterval(days, starts)
    if (type == "date_first") starts[at] else starts[at + 1L] - 1
  }
  set.seed(33)
  days <- as.Date(round(runif(4000, -4383000, 3652425)), origin = "1970-01-01")
  for (type in c("date_first", "date_last")) {
    for (fs in 1:12) {
      expect_identical(quarter_number(days, type, fs), far_bounds(days, fs, type),
                       label = paste(type, "fiscal_start", fs))
    }
  }
})

test_that("lubridate's quarter() gives the same first and last days", {
  skip_if_not(suppressWarnings(requireNamespace("lubridate", quietly = TRUE)),
              "lubridate is not installed")
  skip_if_not("type" %in% names(formals(lubridate::quarter)), "lubridate has no `type`")
  for (type in c("date_first", "date_last")) {
    for (fs in 1:12) {
      expect_same_days(quarter_number(all_days, type, fs),
                       lubridate::quarter(all_days, type, fiscal_start = fs),
                       label = paste(type, "fiscal_start", fs))
    }
  }
})

test_that("every calendar class gives the days of its own calendar date", {
  days <- all_days[1:3000]
  local <- as.POSIXct(paste(days, "23:30"), tz = "America/New_York")
  lord_howe <- as.POSIXct(paste(days, "00:01"), tz = "Australia/Lord_Howe")
  utc <- .POSIXct(as.numeric(days) * 86400 + 86399.5, tz = "UTC")
  quarter_start <- seq_bounds(days, 1, "date_first")
  cases <- list(
    list(x = structure(as.integer(days), class = c("IDate", "Date")), days = days,
         label = "IDate"),
    list(x = utc, days = days, label = "POSIXct in UTC, the day's last half second"),
    list(x = structure(utc, tzone = "GMT"), days = days, label = "POSIXct in GMT"),
    list(x = local, days = days, label = "POSIXct at 23:30 in New York"),
    list(x = lord_howe, days = days, label = "POSIXct in Lord Howe"),
    list(x = as.POSIXlt(local), days = days, label = "POSIXlt"),
    list(x = structure(as.numeric(quarter_start), fiscal_start = 1,
                       class = c("yearquarter", "vctrs_vctr")),
         days = quarter_start, label = "yearquarter fixture"),
    list(x = structure(as.numeric(days) - as.numeric(format(days, "%d")) + 1,
                       class = c("yearmonth", "vctrs_vctr")),
         days = days, label = "yearmonth fixture")
  )
  for (case in cases) {
    for (fs in c(1, 2, 3, 7, 12)) {
      for (type in c("date_first", "date_last")) {
        expect_identical(quarter_number(case$x, type, fs), seq_bounds(case$days, fs, type),
                         label = paste(case$label, type, fs))
      }
      # Labels of dates are checked against as.POSIXlt() with the quarters.
      expect_identical(quarter_number(case$x, "label", fs),
                       quarter_number(case$days, "label", fs),
                       label = paste(case$label, "label", fs))
    }
  }
})

test_that("first and last days at the edges: leap days, the window, NA, far out", {
  d <- function(x) as.Date(x)
  cases <- list(
    list(x = d(c("2024-02-29", "2024-03-01", "2023-03-01")), fs = 12,
         first = d(c("2023-12-01", "2024-03-01", "2023-03-01")),
         last = d(c("2024-02-29", "2024-05-31", "2023-05-31")),
         label = "a winter that ends on a leap day"),
    list(x = d(c("2024-03-15", "2023-03-15", "2024-02-29")), fs = 2,
         first = d(c("2024-02-01", "2023-02-01", "2024-02-01")),
         last = d(c("2024-04-30", "2023-04-30", "2024-04-30")),
         label = "a quarter across 1 March"),
    list(x = d(c("1900-03-01", "1900-02-28", "2100-02-28", "2100-03-01", "2000-03-31")),
         fs = 1, first = d(c("1900-01-01", "1900-01-01", "2100-01-01", "2100-01-01",
                             "2000-01-01")),
         last = d(c("1900-03-31", "1900-03-31", "2100-03-31", "2100-03-31", "2000-03-31")),
         label = "the window's edges, 1900 and 2100 no leap years"),
    list(x = d(c("2099-12-15", "1901-01-15")), fs = 12,
         first = d(c("2099-12-01", "1900-12-01")), last = d(c("2100-02-28", "1901-02-28")),
         label = "winters at the window's ends"),
    list(x = d(c("0001-01-01", "1583-07-01", "9999-10-15")), fs = 11,
         first = d(c("0000-11-01", "1583-05-01", "9999-08-01")),
         last = d(c("0001-01-31", "1583-07-31", "9999-10-31")), label = "far years"),
    list(x = structure(c(20178.99, -0.25), class = "Date"), fs = 1,
         first = d(c("2025-01-01", "1969-10-01")), last = d(c("2025-03-31", "1969-12-31")),
         label = "a day's fraction stays in its day"),
    list(x = structure(c(NA, NaN, Inf, -Inf, 1e12, -1e12), class = "Date"), fs = 1,
         first = d(rep(NA, 6)), last = d(rep(NA, 6)),
         label = "NA, infinite days and days beyond the years R holds"),
    list(x = c(a = d("2025-05-01"), b = d(NA)), fs = 1,
         first = c(a = d("2025-04-01"), b = d(NA)), last = c(a = d("2025-06-30"), b = d(NA)),
         label = "names are kept"),
    list(x = structure(numeric(), class = "Date"), fs = 1, first = d(character()),
         last = d(character()), label = "empty")
  )
  for (case in cases) {
    expect_identical(quarter_number(case$x, "date_first", case$fs), case$first,
                     label = paste(case$label, "first"))
    expect_identical(quarter_number(case$x, "date_last", case$fs), case$last,
                     label = paste(case$label, "last"))
  }
})

test_that("labels of far-apart days are those of as.POSIXlt()", {
  # Spans of year-quarters wider than the table is made for, and narrower.
  set.seed(31)
  lt_label <- function(x, fs) {
    lt <- as.POSIXlt(x)
    q <- (lt$mon - (fs - 1)) %% 12 %/% 3 + 1
    year <- lt$year + 1900 + (fs != 1 & lt$mon >= fs - 1)
    ifelse(is.na(q), NA_character_, sprintf("%d Q%d", year, q))
  }
  wide <- structure(c(round(runif(2000, -3e8, 3e8)), NA), class = "Date")
  cases <- list(
    list(x = wide, label = "over two million years"),
    list(x = sort(wide), label = "the same, sorted"),
    list(x = structure(c(-719162, 2932896), class = "Date"), label = "years 1 and 9999"),
    list(x = structure(c(rep(20000, 5), NA, rep(20100, 3)), class = "Date"),
         label = "repeated days"),
    list(x = structure(c(NA_real_, NA_real_), class = "Date"), label = "all NA"),
    list(x = structure(seq(0, by = 91, length.out = 4097), class = "Date"),
         label = "4097 days about a quarter apart")
  )
  for (case in cases) {
    for (fs in c(1, 7)) {
      expect_identical(quarter_number(case$x, "label", fs), lt_label(case$x, fs),
                       label = paste(case$label, fs))
    }
  }
  expect_identical(quarter_number(structure(-719893, class = "Date"), "label"), "-1 Q1")
  # Before year 0, counted back from its first quarter.
  expect_identical(quarter_number(-0.25, "date_first"), as.Date("0000-01-01") - 92)
})

# The first and last days of decimal times in base R: the boundary k of the
# rule, 4 * (x - (fs - 1) / 12) within eps of k or floored; the quarter
# starts k * 3 + fs - 1 months after January of year 0.
base_decimal_days <- function(x, fs, type, eps = 1e-5) {
  w <- 4 * (x - (fs - 1) / 12)
  k <- ifelse(abs(w - round(w)) <= 4 * eps, round(w), floor(w))
  months <- k * 3 + fs - 1 + if (type == "date_last") 3 else 0
  first <- as.Date(sprintf("%04d-%02d-01", months %/% 12, months %% 12 + 1))
  if (type == "date_last") first - 1 else first
}

test_that("decimal times give the days of the quarter the tolerance puts them in", {
  cases <- list(
    list(x = c(2041.2499999999998, 2020.999999999999, 2020.5, 2020.2499), fs = 1,
         first = c("2041-04-01", "2021-01-01", "2020-07-01", "2020-01-01"),
         last = c("2041-06-30", "2021-03-31", "2020-09-30", "2020-03-31"),
         label = "within ts.eps of a boundary, and just outside"),
    list(x = c(2020.5, 2020.5 - 1e-13, 2021.25), fs = 7,
         first = c("2020-07-01", "2020-07-01", "2021-04-01"),
         last = c("2020-09-30", "2020-09-30", "2021-06-30"), label = "a year from July"),
    list(x = c(0, 0.25, 0.9999999), fs = 1, first = c("0000-01-01", "0000-04-01", "0001-01-01"),
         last = c("0000-03-31", "0000-06-30", "0001-03-31"), label = "year 0"),
    list(x = c(NA, NaN, Inf, 1e300, -1e300), fs = 1, first = rep(NA, 5), last = rep(NA, 5),
         label = "NA, infinite values and years R cannot hold")
  )
  for (case in cases) {
    expect_identical(quarter_number(case$x, "date_first", case$fs), as.Date(case$first),
                     label = paste(case$label, "first"))
    expect_identical(quarter_number(case$x, "date_last", case$fs), as.Date(case$last),
                     label = paste(case$label, "last"))
  }
  set.seed(32)
  x <- c(runif(3000, 1, 9998), round(runif(3000, 1900, 2100) * 12) / 12 +
           runif(3000, -2e-5, 2e-5))
  for (fs in c(1, 2, 6, 12)) {
    for (type in c("date_first", "date_last")) {
      expect_identical(quarter_number(x, type, fs), base_decimal_days(x, fs, type),
                       label = paste("seeded", type, fs))
    }
  }
})

test_that("every month of a monthly index has the days of its month's quarter", {
  s <- ts(seq_len(600), start = c(1990, 1), frequency = 12)
  months <- seq(as.Date("1990-01-01"), by = "month", length.out = 600)
  for (fs in 1:12) {
    for (type in c("date_first", "date_last")) {
      got <- quarter_number(time(s), type, fs)
      expect_identical(got, seq_bounds(months, fs, type), label = paste(type, fs))
    }
  }
  # A Date, with the index's names and none of its series attributes.
  got <- quarter_number(c(a = 2020.25), "date_first")
  expect_identical(got, c(a = as.Date("2020-04-01")))
})

test_that("with_year = TRUE asks for the year with the quarter, as in lubridate", {
  d <- as.Date(c("2025-03-31", "2025-07-01", NA))
  cases <- list(
    list(args = list(with_year = TRUE), want = c(2025.1, 2025.3, NA), label = "alone"),
    list(args = list(with_year = TRUE, fiscal_start = 7), want = c(2025.3, 2026.1, NA),
         label = "with a fiscal start"),
    list(args = list(type = "year.quarter", with_year = TRUE), want = c(2025.1, 2025.3, NA),
         label = "with its own type"),
    list(args = list(type = "label", with_year = FALSE), want = c("2025 Q1", "2025 Q3", NA),
         label = "FALSE leaves the type")
  )
  for (case in cases) {
    expect_identical(do.call(quarter_number, c(list(d), case$args)), case$want,
                     label = case$label)
  }
  expect_identical(quarter_number(2025.5, with_year = TRUE), 2025.3)
  skip_if_not(suppressWarnings(requireNamespace("lubridate", quietly = TRUE)),
              "lubridate is not installed")
  for (fs in 1:12) {
    expect_identical(quarter_number(all_days, with_year = TRUE, fiscal_start = fs),
                     lubridate::quarter(all_days, with_year = TRUE, fiscal_start = fs),
                     label = paste("lubridate, fiscal_start", fs))
  }
})

test_that("a yearquarter is read in its own fiscal year unless one is given", {
  # As tsibble's yearquarter(d, fiscal_start = 7) holds them: the first day
  # of each quarter, and the month that starts its year. It prints
  # "2021 Q1" for July 2020.
  yq <- function(days, ...) {
    structure(as.numeric(as.Date(days)), ..., class = c("yearquarter", "vctrs_vctr"))
  }
  july <- yq(c("2020-07-01", "2021-01-01", NA), fiscal_start = 7)
  cases <- list(
    list(x = july, args = list(type = "label"), want = c("2021 Q1", "2021 Q3", NA),
         label = "its labels as it prints them"),
    list(x = july, args = list(), want = c(1L, 3L, NA), label = "its quarters"),
    list(x = july, args = list(type = "year.quarter"), want = c(2021.1, 2021.3, NA),
         label = "its years"),
    list(x = july, args = list(type = "date_last"),
         want = as.Date(c("2020-09-30", "2021-03-31", NA)), label = "its last days"),
    list(x = july, args = list(type = "label", fiscal_start = 1),
         want = c("2020 Q3", "2021 Q1", NA), label = "a fiscal start given"),
    list(x = yq("2020-07-01"), args = list(type = "label"), want = "2020 Q3",
         label = "no attribute, as tsibble before 1.1 made them"),
    list(x = yq("2020-07-01", fiscal_start = 7L), args = list(with_year = TRUE),
         want = 2021.1, label = "an integer attribute")
  )
  for (case in cases) {
    expect_identical(do.call(quarter_number, c(list(case$x), case$args)), case$want,
                     label = case$label)
  }
})

bad_form_args <- list(
  list(args = list(with_year = NA), argument = "with_year", label = "NA with_year"),
  list(args = list(with_year = "yes"), argument = "with_year", label = "text with_year"),
  list(args = list(with_year = c(TRUE, TRUE)), argument = "with_year",
       label = "two with_year"),
  list(args = list(with_year = 1), argument = "with_year", label = "a number for with_year"),
  list(args = list(type = "label", with_year = TRUE), argument = "with_year",
       label = "with_year against another type"),
  list(args = list(type = "quarter", with_year = TRUE), argument = "with_year",
       label = "with_year against type quarter given"),
  list(args = list(type = "date"), argument = "type", label = "a type lubridate lacks"),
  list(x = structure(18444, fiscal_start = 13, class = c("yearquarter", "vctrs_vctr")),
       args = list(), argument = "fiscal_start", label = "a yearquarter's month 13")
)

test_that("with_year, a type and a class's fiscal start outside those allowed are refused", {
  for (case in bad_form_args) {
    xs <- if (is.null(case$x)) list(as.Date("2025-05-01"), 2025.25) else list(case$x)
    for (x in xs) {
      err <- tryCatch(do.call(quarter_number, c(list(x), case$args)), error = identity)
      expect_s3_class(err, "plovenix_error_argument")
      expect_identical(err$argument, case$argument, label = case$label)
    }
  }
  # Given, the argument wins over the attribute it is not.
  bad <- bad_form_args[[length(bad_form_args)]]$x
  expect_identical(quarter_number(bad, fiscal_start = 7), 1L)
})

test_that("the refusals of with_year and a class's fiscal start read as pinned", {
  messages <- vapply(bad_form_args, function(case) {
    x <- if (is.null(case$x)) 2025.25 else case$x
    err <- tryCatch(do.call(quarter_number, c(list(x), case$args)), error = identity)
    paste0("[", case$label, "]\n", conditionMessage(err))
  }, "")
  expect_snapshot(writeLines(messages))
})
