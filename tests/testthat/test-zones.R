# quarter_number() of date-times in any time zone: the quarter of the local
# date that as.POSIXlt() gives, in every form and for every fiscal start.

# The truth from R's own conversion: the fields of as.POSIXlt().
lt_form <- function(lt, fiscal_start = 1, type = "quarter") {
  m <- lt$mon
  q <- as.integer((m - (fiscal_start - 1)) %% 12 %/% 3 + 1)
  if (type == "quarter") return(q)
  year <- lt$year + 1900 + (fiscal_start != 1 & m >= fiscal_start - 1)
  if (type == "year.quarter") year + q / 10 else ifelse(is.na(q), NA, sprintf("%d Q%d", year, q))
}

# Compares every form and fiscal start; a mismatch names the first few
# instants that differ, in their zone, rather than a diff of the vectors.
expect_as_posixlt <- function(x, label, types = c("quarter", "year.quarter", "label")) {
  lt <- as.POSIXlt(x)
  for (type in types) {
    for (fs in 1:12) {
      got <- quarter_number(x, type, fs)
      want <- lt_form(lt, fs, type)
      differ <- which(is.na(got) != is.na(want) | (!is.na(got) & got != want))
      shown <- format(x[utils::head(differ, 3)], "%Y-%m-%d %H:%M:%OS3 %z")
      what <- paste(label, type, "fiscal_start", fs)
      expect_identical(shown, character(), label = paste(what, ": instants that differ"))
      # Type, names and NA where the values agree.
      if (!length(differ)) expect_identical(got, want, label = what)
    }
  }
}

# Zones with odd and historical offsets: a quarter hour (Kathmandu), a half
# hour of daylight saving (Lord Howe), +14 (Kiritimati), a move across the
# date line (Apia, which skipped 30 December 2011; Manila, 31 December
# 1844), clocks changed at midnight (Sao Paulo, Havana), daylight saving
# below standard time (Dublin), Ramadan's suspensions (Casablanca), the
# half hours of St John's, Troll's two-hour summer, and the largest local
# mean time (Metlakatla, +15:13:42 before 1867).
zones <- c("Asia/Kathmandu", "Australia/Lord_Howe", "Pacific/Kiritimati", "Pacific/Apia",
           "Asia/Manila", "America/Sao_Paulo", "America/Havana", "Europe/Dublin",
           "Africa/Casablanca", "America/St_Johns", "Antarctica/Troll", "America/Metlakatla",
           "America/New_York")

# The instant of local midnight on the first of every month from 1840 (so
# that Manila's local mean time is met) to 2150 in `tz`, every fiscal
# start's boundaries, found from the offset at that time; where the clocks
# skip midnight, the instant an offset away.
local_month_starts <- function(tz) {
  firsts <- seq(as.Date("1840-01-01"), as.Date("2150-12-01"), by = "month")
  utc <- as.numeric(as.POSIXct(format(firsts), tz = "UTC"))
  at <- utc - as.POSIXlt(.POSIXct(utc, tz = tz))$gmtoff
  utc - as.POSIXlt(.POSIXct(at, tz = tz))$gmtoff
}

test_that("every local quarter boundary from 1840 to 2150 agrees with as.POSIXlt()", {
  probes <- c(0, -1, 1, -0.5, -1e-6, 0.25, -3600, 3600, -86400, 86400)
  for (tz in zones) {
    starts <- local_month_starts(tz)
    x <- .POSIXct(rep(starts, each = length(probes)) + probes, tz = tz)
    expect_as_posixlt(x, tz)
  }
})

test_that("the session's zone is read at each call", {
  # 12:00 UTC on 31 March 2025: already 1 April at +14, still 31 March at -11.
  noon <- as.numeric(as.POSIXct("2025-03-31 12:00", tz = "UTC"))
  cases <- list(
    list(tz = "Pacific/Kiritimati", want = 2L),
    list(tz = "Pacific/Pago_Pago", want = 1L),
    list(tz = "Asia/Kathmandu", want = 1L),
    list(tz = "<+1530>-15:30", want = 2L),
    list(tz = "Pacific/Kiritimati", want = 2L)
  )
  for (case in cases) {
    withr::local_timezone(case$tz)
    for (x in list(.POSIXct(noon), .POSIXct(noon, tz = ""))) {
      expect_identical(quarter_number(x), case$want, label = case$tz)
      expect_identical(quarter_number(x), lt_form(as.POSIXlt(x)), label = case$tz)
    }
  }
})

test_that("a zone given as a POSIX TZ string, to the limits of its range", {
  # +25:59:59 with daylight saving an hour on, and -24:59:59.
  noon <- as.numeric(as.POSIXct("2025-03-31 12:00", tz = "UTC")) + c(-86400, 0, 86400)
  for (tz in c("<+2459>-24:59:59<+2559>,J1/0,J365/25", "<-2459>24:59:59", "<+2459>-24:59:59")) {
    x <- .POSIXct(noon + rep(c(-1, 0, 1, 39600, 46800), each = 3), tz = tz)
    expect_as_posixlt(x, tz)
    # A second either side of each local quarter boundary, where an offset
    # at the very end of the bracket decides the day.
    starts <- local_month_starts(tz)
    x <- .POSIXct(rep(starts, each = 4) + c(-1, -1e-6, 0, 1), tz = tz)
    expect_as_posixlt(x, paste(tz, "at local boundaries"))
  }
})

test_that("missing, infinite, far out and integer date-times", {
  ny <- "America/New_York"
  cases <- list(
    list(x = .POSIXct(c(NA, NaN, Inf, -Inf, 0), tz = ny), label = "NA, NaN, Inf"),
    list(x = .POSIXct(c(a = 1743479999L, b = NA, c = 1743480000L, d = -2147483647L), tz = ny),
         label = "integer storage"),
    list(x = .POSIXct(c(-1e12, 1e12, -6.7e16, 6.7e16, 1e17, -1e17, 1e300), tz = ny),
         label = "far years"),
    list(x = .POSIXct(numeric(), tz = ny), label = "empty"),
    list(x = .POSIXct(c(one = 1743480000 - 0.5, two = NA), tz = "Asia/Kathmandu"),
         label = "names")
  )
  for (case in cases) {
    want <- lt_form(as.POSIXlt(case$x))
    names(want) <- names(case$x)
    expect_identical(quarter_number(case$x), want, label = case$label)
  }
  # Beyond the years R holds, as.POSIXlt() of R 4.0 wraps around.
  far <- .POSIXct(c(6.8e16, -6.8e16), tz = ny)
  expect_identical(quarter_number(far), c(NA_integer_, NA_integer_))
})

test_that("a compact sequence of seconds is read through its methods and stays compact", {
  # Around 1970-01-01, where the bracket leaves most to R.
  x <- .POSIXct(as.double(-50000:49999), tz = "America/St_Johns")
  got <- quarter_number(x)
  shown <- utils::capture.output(.Internal(inspect(x, 0L)))
  expect_true(any(grepl("(compact)", shown, fixed = TRUE)))
  expect_identical(got, lt_form(as.POSIXlt(x)))
})

test_that("seeded instants in every zone agree with as.POSIXlt()", {
  set.seed(31)
  secs <- c(runif(3000, -1e10, 1e10), round(runif(3000, -4e9, 4e9) / 900) * 900)
  for (tz in c(zones, "Etc/GMT-14", "Etc/GMT+12", "Europe/London")) {
    expect_as_posixlt(.POSIXct(secs, tz = tz), tz, c("quarter", "year.quarter"))
  }
})
