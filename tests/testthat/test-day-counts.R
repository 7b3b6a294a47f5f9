# Day counts that lost their Date class are not years: a plain numeric
# vector of whole numbers all 3000 or more from 0 warns, naming as.Date().

dates <- as.Date(c("2025-05-01", "1999-12-31", "2020-02-29"))

# Where the class goes in practice.
stripped <- list(
  list(x = ifelse(c(TRUE, FALSE, TRUE), dates, dates + 100), label = "ifelse()"),
  list(x = sapply(dates, function(d) d + 1), label = "sapply()"),
  list(x = as.integer(dates), label = "integer days"),
  list(x = c(as.numeric(dates), NA), label = "with NA after the first"),
  list(x = as.numeric(as.Date(c("1950-06-01", "1961-10-14"))), label = "before 1961-10-15"),
  list(x = as.numeric(as.Date("1978-03-20")), label = "the first day from 3000"),
  list(x = c(a = 18262, b = 20209), label = "named"),
  list(x = matrix(c(18262, 20209, 19000, 19500), 2), label = "a matrix"),
  list(x = ifelse(TRUE, as.POSIXct("2020-05-01", tz = "UTC"), NA), label = "seconds"),
  list(x = c(20200331L, 20201231L), label = "dates written as numbers")
)

# Decimal times, whole years among them, and numbers that are not all days.
not_days <- list(
  list(x = c(2020, 2021, 2022), label = "whole years"),
  list(x = c(1999.25, 2000.5), label = "decimal years"),
  list(x = 2999, label = "a year just below 3000"),
  list(x = c(-2999, -2000), label = "negative years"),
  list(x = c(18262, 2020), label = "a day count then a year"),
  list(x = c(18262.5, 18263), label = "a fraction first"),
  list(x = c(18263, 18262.5), label = "a fraction after whole numbers"),
  list(x = c(3000, -3000), label = "both signs"),
  list(x = c(18262, Inf), label = "an infinite value"),
  list(x = c(Inf, -Inf), label = "infinite values"),
  list(x = c(NA, NA_real_), label = "NA"),
  list(x = numeric(), label = "empty"),
  list(x = c(2020L, 2021L), label = "integer years"),
  list(x = as.raw(c(0, 255)), label = "raw")
)

calls <- list(
  quarter_number = function(x) quarter_number(x),
  label = function(x) quarter_number(x, type = "label"),
  quarter_position = function(x) quarter_position(x),
  set_quarter_position = function(x) {
    x <- unserialize(serialize(x, NULL))
    suppressWarnings(set_quarter_position(x), classes = "plovenix_warning_copy")
  }
)

test_that("day counts without their class warn in every function, other numbers not", {
  for (fn in names(calls)) {
    for (case in stripped) {
      label <- paste(fn, case$label)
      w <- tryCatch(calls[[fn]](case$x), warning = identity)
      expect_s3_class(w, c("plovenix_warning_day_counts", "plovenix_warning", "warning",
                         "condition"), exact = TRUE)
      if (!inherits(w, "condition")) next
      expect_match(conditionMessage(w), "as.Date(", fixed = TRUE, label = label)
      expect_identical(w$range, as.double(range(case$x, na.rm = TRUE)), label = label)
    }
    for (case in not_days) {
      expect_warning(calls[[fn]](case$x), NA, label = paste(fn, case$label))
    }
  }
  # The warning is in the name of the user's call, and the values are those
  # of the numbers as they are: a warning, not a refusal.
  x <- stripped[[1]]$x
  w <- tryCatch(quarter_number(x), warning = identity)
  expect_identical(conditionCall(w), quote(quarter_number(x)))
  expect_identical(suppressWarnings(quarter_number(x)), rep(1L, 3))
  expect_identical(quarter_number(as.Date(x, origin = "1970-01-01")),
                   as.integer(as.POSIXlt(as.Date(x, origin = "1970-01-01"))$mon %/% 3 + 1))
})

test_that("the warning's advice, followed, gives the quarters of what lost its class", {
  # Each case: the numbers, what they were, and the start of the advice in
  # the message that should give it back. 23:00 in New York on 31 March is
  # 1 April in UTC, so the time zone matters.
  times <- as.POSIXct(c("2020-03-31 23:00", "2020-06-30 12:00", "2021-12-31 23:30"),
                      tz = "America/New_York")
  tz <- "America/New_York"
  # The first days of quarters, which any other origin moves.
  edges <- as.Date(c("2020-04-01", "2021-07-01", "1999-10-01", "2000-01-01"))
  cases <- list(
    list(x = ifelse(!is.na(edges), edges, NA), was = edges, follow = "as.Date(x, origin"),
    list(x = sapply(edges, function(d) d), was = edges, follow = "as.Date(x, origin"),
    list(x = as.integer(edges - 36525), was = edges - 36525, follow = "as.Date(x, origin"),
    list(x = ifelse(!is.na(times), times, NA), was = times, follow = "quarter_number(.POSIXct("),
    list(x = as.integer(format(dates, "%Y%m%d")), was = dates,
         follow = "quarter_number(as.Date(as.character(")
  )
  for (case in cases) {
    w <- tryCatch(quarter_number(case$x), warning = identity)
    label <- paste(case$follow, format(case$was[[1]]))
    spans <- regmatches(conditionMessage(w), gregexpr("`[^`]+`", conditionMessage(w)))[[1]]
    advice <- gsub("`", "", spans[startsWith(spans, paste0("`", case$follow))])
    expect_length(advice, 1L)
    got <- eval(parse(text = advice), list(x = case$x, tz = tz))
    if (is.object(got)) got <- quarter_number(got)
    expect_identical(as.vector(got), as.integer(as.POSIXlt(case$was)$mon %/% 3 + 1),
                     label = label)
  }
})

test_that("a series' own index and classed numbers do not warn", {
  cases <- list(
    list(x = time(ts(1:8, start = c(18262, 1), frequency = 4)), label = "a far time index"),
    list(x = structure(c(3000, 3001), class = "yearqtr"), label = "yearqtr"),
    list(x = structure(c(18262, 20209), class = "odd"), label = "a class of the user's")
  )
  for (case in cases) {
    expect_warning(quarter_number(case$x), NA, label = case$label)
    expect_warning(quarter_position(case$x), NA, label = case$label)
  }
})

test_that("set_quarter_position() warns before it rewrites the days", {
  x <- c(18262, 20209) + 0
  kept <- tryCatch(set_quarter_position(x), plovenix_warning_day_counts = function(w) x)
  expect_identical(kept, c(18262, 20209))
  expect_identical(x, c(18262, 20209))
})

test_that("the day-count warning reads as pinned", {
  x <- ifelse(c(TRUE, FALSE), as.Date("2025-05-01"), as.Date("1999-12-31"))
  expect_snapshot(writeLines(tryCatch(quarter_number(x), warning = conditionMessage)))
  # Beyond the days of four-digit years: seconds, or dates written as numbers.
  x <- ifelse(TRUE, as.POSIXct("2020-05-01", tz = "UTC"), NA)
  expect_snapshot(writeLines(tryCatch(quarter_number(x), warning = conditionMessage)))
})
