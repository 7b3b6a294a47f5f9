# Classes whose numbers are not decimal times are refused before anything
# is touched; zoo's decimal times lose their class; other classes pass.

# Calls `fn(x)` as a user would and checks the refusal: its condition class,
# its call, the class it names, and that x is bit for bit as it was. The
# advice is pinned by the snapshot below.
expect_refused <- function(x, fn, cls, label) {
  before <- serialize(x, NULL)
  call <- call(fn, quote(x))
  err <- tryCatch(eval(call), error = identity)
  label <- paste(fn, label)
  expect_identical(serialize(x, NULL), before, label = label)
  if (!inherits(err, "error")) {
    fail(sprintf("%s was not refused", label))
    return(invisible())
  }
  expect_s3_class(err, c("plovenix_error_class", "plovenix_error", "error",
                         "condition"), exact = TRUE)
  expect_identical(conditionCall(err), call, label = label)
  expect_identical(err$class_name, cls, label = label)
  expect_match(conditionMessage(err), sprintf("class \"%s\"", cls),
               fixed = TRUE, label = label)
}

both <- c("quarter_position", "set_quarter_position")
all_fns <- c(both, "quarter_number")

# The numbers alone; as.vector() would keep an S4 object's S4 bit.
bare <- function(x) {
  attributes(x) <- NULL
  x
}

# Doubles that hold the bits of two 64-bit integers, as bit64 stores them.
int64_bits <- readBin(writeBin(c(5L, 0L, 7L, 0L), raw()), "double", n = 2)

# Every function refuses these, but for the dates and date-times
# (`by = both`), whose calendar quarters quarter_number() gives.
refused_cases <- list(
  list(x = as.Date(c("2020-02-15", "2020-05-01")), cls = "Date", label = "Date",
       by = both),
  list(x = structure(c(18307L, 18383L), class = c("IDate", "Date")),
       cls = "IDate", label = "IDate fixture",
       by = both),
  list(x = structure(18262, class = c("fiscal_day", "Date")), cls = "Date",
       label = "a Date subclass of the user's",
       by = both),
  list(x = as.POSIXct("2020-05-01 12:00", tz = "UTC"), cls = "POSIXct", label = "POSIXct",
       by = both),
  list(x = as.POSIXlt("2020-05-01 12:00", tz = "UTC"), cls = "POSIXlt", label = "POSIXlt, a list",
       by = both),
  list(x = as.difftime(c(1.5, 2.25), units = "days"), cls = "difftime", label = "difftime"),
  list(x = structure(c(3600, 5400), units = "secs", class = c("hms", "difftime")),
       cls = "hms", label = "hms fixture"),
  list(x = structure(c(21600L, 45000L), class = "ITime"), cls = "ITime",
       label = "ITime fixture"),
  list(x = structure(c(18307, 18383), format = "m/d/y",
                     origin = c(month = 1, day = 1, year = 1970),
                     class = c("dates", "times")),
       cls = "dates", label = "chron dates fixture"),
  list(x = structure(int64_bits, class = "integer64"), cls = "integer64",
       label = "integer64 fixture"),
  list(x = factor(c("2020.25", "2020.5")), cls = "factor", label = "factor, an integer"),
  list(x = factor(c("lo", "hi"), levels = c("lo", "hi"), ordered = TRUE),
       cls = "ordered", label = "ordered"),
  list(x = structure(c(18262, 18353), fiscal_start = 1,
                     class = c("yearquarter", "vctrs_vctr")),
       cls = "yearquarter", label = "yearquarter fixture",
       by = both),
  list(x = structure(c(18262, 18293), class = c("yearmonth", "vctrs_vctr")),
       cls = "yearmonth", label = "yearmonth fixture",
       by = both),
  list(x = structure(c(18260, 18267), week_start = 1,
                     class = c("yearweek", "vctrs_vctr")),
       cls = "yearweek", label = "yearweek fixture"),
  list(x = UKgas, cls = "ts", label = "a series' data"),
  list(x = presidents, cls = "ts", label = "a series' data with NA"),
  list(x = ts(c(2020, 2020.25, 7), start = 2020, frequency = 4), cls = "ts",
       label = "data that start as the time index does"),
  list(x = ts(1:8, start = 2020, frequency = 4), cls = "ts",
       label = "an integer series"),
  list(x = ts(c(2020, 7, 2020.5), start = 2020, frequency = 4), cls = "ts",
       label = "data that differ at the second value"),
  list(x = ts(c(7, 2020.25, 2020.5), start = 2020, frequency = 4), cls = "ts",
       label = "data that differ at the first value"),
  list(x = ts(matrix(c(1.5, 2.5, 3.5, 4.5), 2), start = 2020, frequency = 4),
       cls = "mts", label = "several series"),
  list(x = time(UKgas) + 0.25, cls = "ts",
       label = "a time index shifted by a quarter"),
  list(x = time(UKgas) - 1 / 8, cls = "ts",
       label = "a time index shifted by half a quarter"),
  list(x = stats::lag(time(UKgas), 1), cls = "ts",
       label = "a lagged time index"),
  list(x = structure(c(1.25, 2.5), tsp = c(NA, NA, 4), class = "ts"), cls = "ts",
       label = "a tsp without start and end"),
  list(x = structure(c(1.25, 2.5), class = "ts"), cls = "ts",
       label = "a ts without tsp"),
  list(x = ts(c(5.5, 6.5, 7.5), start = 2010, frequency = 365.25), cls = "ts",
       label = "a daily series' data"),
  list(x = ts(c(5.5, 6.5, 7.5), start = 2010, frequency = 7), cls = "ts",
       label = "the data of a series of weeks of days"),
  list(x = structure(c(1.5, 2.5), index = 1:2, class = "zoo"), cls = "zoo",
       label = "zoo fixture"),
  list(x = structure(c(1.5, 2.5), index = 2020 + 0:1 / 365, frequency = 365,
                     class = c("zooreg", "zoo")), cls = "zoo",
       label = "a daily zooreg fixture over decimal times"),
  list(x = structure(c(1.5, 2.5), index = c(0, 86400), class = c("xts", "zoo")),
       cls = "xts", label = "xts fixture")
)

test_that("classes that do not hold decimal times are refused", {
  for (case in refused_cases) {
    for (fn in if (is.null(case$by)) all_fns else case$by) {
      expect_refused(case$x, fn, case$cls, case$label)
    }
  }
})

test_that("the advice for a derived time index gives the quarters of its values", {
  # time(x) of these is another index, whose quarters are not theirs.
  index <- time(UKgas)
  cases <- list(
    list(x = index + 0.25, want = rep(c(2L, 3L, 4L, 1L), length.out = length(index)),
         label = "shifted by a quarter"),
    list(x = stats::lag(index, 1), want = rep(1:4, length.out = length(index)),
         label = "lagged"),
    list(x = index - 1 / 8, want = rep(c(4L, 1L, 2L, 3L), length.out = length(index)),
         label = "shifted by half a quarter")
  )
  for (case in cases) {
    expect_identical(quarter_number(as.vector(case$x)), case$want, label = case$label)
    expect_identical(quarter_position(as.vector(case$x)), base_quarter(as.vector(case$x)),
                     label = case$label)
    expect_false(identical(as.vector(quarter_number(time(case$x))), case$want),
                 label = case$label)
  }
})

test_that("a series' own time index is accepted, and so is window() of it", {
  co2_quarterly <- aggregate(window(co2, start = c(1960, 1)), nfrequency = 4)
  cases <- list(
    list(x = time(UKgas), label = "time() of a quarterly series"),
    list(x = window(time(UKgas), 1970, c(1975, 4)), label = "window() of it"),
    list(x = time(ts(1:30, start = c(2020, 2), frequency = 12)), label = "monthly"),
    list(x = time(ts(1, start = c(2020, 3), frequency = 4)), label = "one value"),
    list(x = time(co2_quarterly), label = "an index that carries rounding error"),
    list(x = local({
      t <- time(ts(1:24, start = c(2020, 2), frequency = 12))
      t[] <- round(t, 6)
      t
    }), label = "an index rounded to 6 digits")
  )
  for (case in cases) {
    for (fn in both) {
      x <- case$x + 0
      got <- match.fun(fn)(x)
      expect_identical(attributes(got), attributes(case$x), label = case$label)
      expect_same_bits(as.vector(got), base_quarter(as.vector(case$x)),
                       label = paste(fn, case$label))
    }
  }
})

test_that("zoo and xts series are refused with the index to use", {
  skip_if_not_installed("zoo")
  z <- zoo::zoo(c(1.5, 2.5, 3.5), zoo::as.yearqtr(c("2020 Q1", "2020 Q2", "2020 Q3")))
  for (fn in all_fns) expect_refused(z, fn, "zoo", "zoo")
  expect_identical(quarter_position(zoo::index(z)), c(1, 2, 3))
  expect_identical(quarter_number(zoo::index(z)), 1:3)
  skip_if_not_installed("xts")
  xt <- xts::xts(c(1.5, 2.5), as.Date(c("2020-01-01", "2020-04-01")))
  for (fn in all_fns) expect_refused(xt, fn, "xts", "xts")
  expect_identical(quarter_number(zoo::index(xt)), 1:2)
})

test_that("a zooreg over decimal times off the quarters is advised its dates", {
  # Its index, plain numbers, carries no frequency that could warn.
  zooreg <- function(frequency) {
    structure(c(1.5, 2.5), index = 2020 + 0:1 / frequency, frequency = frequency,
              class = c("zooreg", "zoo"))
  }
  for (fn in all_fns) {
    for (f in c(365, 52, 7)) {
      message <- conditionMessage(tryCatch(match.fun(fn)(zooreg(f)), error = identity))
      expect_match(message, "would not give the calendar quarters", fixed = TRUE,
                   label = paste(fn, f))
    }
    for (f in c(1, 4, 12)) {
      message <- conditionMessage(tryCatch(match.fun(fn)(zooreg(f)), error = identity))
      expect_match(message, "use `quarter_number(zoo::index(x))`", fixed = TRUE,
                   label = paste(fn, f))
    }
  }
})

test_that("every refusal message reads as pinned", {
  # The rules of R/class_rules.R each have a case here, so a new rule shows up
  # as a new message in review.
  tested <- vapply(refused_cases, `[[`, "", "cls")
  expect_setequal(setdiff(plovenix:::rules_of("quarter_position")$class, tested), character())
  in_place <- list(
    list(x = structure(2020.25, class = "yearqtr"), label = "yearqtr in place"),
    list(x = structure(2020.25, class = "yearmon"), label = "yearmon in place")
  )
  # quarter_number() names itself in the advice for a series.
  numbers <- Filter(function(case) case$cls %in% c("ts", "mts", "zoo"), refused_cases)
  message_of <- function(fn, x) conditionMessage(tryCatch(fn(x), error = identity))
  messages <- c(
    vapply(refused_cases, function(case) {
      paste0("[", case$label, "]\n", message_of(quarter_position, case$x))
    }, ""),
    vapply(in_place, function(case) {
      paste0("[", case$label, "]\n", message_of(set_quarter_position, case$x))
    }, ""),
    vapply(numbers, function(case) {
      paste0("[quarter_number(): ", case$label, "]\n", message_of(quarter_number, case$x))
    }, "")
  )
  expect_snapshot(writeLines(messages))
})

# A POSIXct of the user's whose as.POSIXlt() method gives what it likes.
foreign_posixct <- function(gives) {
  env <- environment()
  cls <- paste0("plovenix_test_", gives)
  registerS3method("as.POSIXlt", cls, function(x, ...) {
    lt <- as.POSIXlt(.POSIXct(unclass(x), "America/New_York"))
    switch(gives, numbers = unclass(x), date = as.Date(lt), lt = lt)
  }, envir = env)
  structure(as.numeric(as.POSIXct(c("2020-05-01 12:00", "2020-08-01 12:00",
                                    "2020-11-01 12:00"), tz = "America/New_York")),
            class = c(cls, "POSIXct", "POSIXt"), tzone = "America/New_York")
}

# A POSIXlt of the user's whose as.Date() method gives what it likes.
foreign_posixlt <- function(gives) {
  env <- environment()
  cls <- paste0("plovenix_test_lt_", gives)
  registerS3method("as.Date", cls, function(x, ...) {
    switch(gives, numbers = 18383, text = structure("2020-05-01", class = "Date"))
  }, envir = env)
  lt <- as.POSIXlt(.POSIXct(c(18383, 18475, 18567) * 86400 + 3600, "UTC"))
  class(lt) <- c(cls, class(lt))
  lt
}

test_that("the date classes that positions refuse are those quarter_number() reads", {
  # One table says both; each class, and a subclass of it, gives the
  # quarter of its calendar date, never the quarter of its numbers.
  days <- c(18383, 18475, 18567)
  want <- as.integer(as.POSIXlt(.Date(days))$mon %/% 3 + 1)
  cases <- list(
    list(x = .Date(days), label = "Date"),
    list(x = structure(as.integer(days), class = c("IDate", "Date")), label = "IDate"),
    list(x = structure(as.integer(days), class = "IDate"), label = "IDate without Date"),
    list(x = structure(days, class = c("yearquarter", "vctrs_vctr")), label = "yearquarter"),
    list(x = structure(days, class = c("yearmonth", "vctrs_vctr")), label = "yearmonth"),
    list(x = .POSIXct(days * 86400 + 3600, "UTC"), label = "POSIXct in UTC"),
    list(x = .POSIXct(days * 86400 + 3600, "Asia/Tokyo"), label = "POSIXct in Tokyo"),
    list(x = as.POSIXlt(.POSIXct(days * 86400 + 3600, "UTC")), label = "POSIXlt"),
    list(x = foreign_posixct("lt"), label = "a POSIXct whose own as.POSIXlt() is kept"),
    # Its seconds are read as R's own POSIXct reads them, whatever its own
    # as.POSIXlt() gives.
    list(x = foreign_posixct("numbers"), label = "a POSIXct whose as.POSIXlt() gives numbers"),
    list(x = foreign_posixct("date"), label = "a POSIXct whose as.POSIXlt() gives a Date"),
    # A POSIXlt by its fields, whatever its own as.Date() gives.
    list(x = foreign_posixlt("numbers"), label = "a POSIXlt whose as.Date() gives numbers"),
    list(x = foreign_posixlt("text"), label = "a POSIXlt whose as.Date() gives text")
  )
  read <- plovenix:::calendar_rules$class
  for (case in cases) {
    expect_identical(quarter_number(case$x), want, label = case$label)
    for (fn in both) {
      err <- tryCatch(match.fun(fn)(case$x), error = identity)
      expect_s3_class(err, "plovenix_error_class")
      expect_true(err$class_name %in% read, label = paste(fn, case$label))
    }
  }
  # The refused classes that are not read are those of every function.
  refused <- plovenix:::rules_of("quarter_number")$class
  expect_identical(intersect(refused, read), character())
  expect_setequal(union(refused, read),
                  plovenix:::class_rules$class[plovenix:::class_rules$refused_by == "all"])
})

test_that("a date class that holds no numbers is refused", {
  cases <- list(
    list(x = structure("2020-01-01", class = "Date"), cls = "Date", type = "character",
         label = "a Date holding text"),
    list(x = structure(list(1), class = "Date"), cls = "Date", type = "list",
         label = "a Date holding a list"),
    list(x = structure("2020-01-01", class = c("IDate", "Date")), cls = "IDate",
         type = "character", label = "an IDate holding text"),
    list(x = structure("1", class = c("POSIXct", "POSIXt"), tzone = "UTC"), cls = "POSIXct",
         type = "character", label = "a POSIXct in UTC holding text"),
    list(x = structure(list(1), class = c("POSIXct", "POSIXt")), cls = "POSIXct",
         type = "list", label = "a POSIXct in the local zone holding a list")
  )
  messages <- character()
  for (case in cases) {
    before <- serialize(case$x, NULL)
    err <- tryCatch(quarter_number(case$x, type = "label"), error = identity)
    expect_s3_class(err, c("plovenix_error_class", "plovenix_error", "error", "condition"),
                    exact = TRUE)
    expect_identical(err$class_name, case$cls, label = case$label)
    expect_identical(err$type, case$type, label = case$label)
    expect_identical(conditionCall(err), quote(quarter_number(case$x, type = "label")),
                     label = case$label)
    expect_identical(serialize(case$x, NULL), before, label = case$label)
    messages <- c(messages, paste0("[", case$label, "]\n", conditionMessage(err)))
  }
  expect_snapshot(writeLines(messages))
})

test_that("the advice for dates written as text gives their quarters", {
  text <- c("2020-03-31", "2020-04-01", "2021-12-31")
  want <- c(1L, 2L, 4L)
  for (x in list(text, factor(text), factor(text, ordered = TRUE))) {
    err <- tryCatch(quarter_number(x), error = identity)
    expect_match(conditionMessage(err), "`quarter_number(as.Date(x))`", fixed = TRUE)
    expect_false(grepl("zoo::as.yearqtr(x)`", conditionMessage(err), fixed = TRUE))
    expect_identical(quarter_number(as.Date(x)), want)
  }
  skip_if_not_installed("zoo")
  # The format the advice gives reads quarters, and no ISO date as one.
  got <- zoo::as.yearqtr(c("2020 Q1", "2021 Q4", "2020-03-31"), format = "%Y Q%q")
  expect_identical(quarter_number(got), c(1L, 4L, NA))
})

# The real classes of packages that plovenix only suggests; the fixtures
# above cover the rule when they are missing.
test_that("data.table's IDate is refused by the functions of positions", {
  skip_if_not_installed("data.table")
  x <- data.table::as.IDate(c("2020-02-15", "2020-05-01"))
  for (fn in both) expect_refused(x, fn, "IDate", "IDate")
})

test_that("hms is refused, and its advice gives hours", {
  skip_if_not_installed("hms")
  x <- hms::hms(hours = c(1.5, 12.25))
  for (fn in all_fns) expect_refused(x, fn, "hms", "hms")
  expect_identical(as.numeric(x) / 3600, c(1.5, 12.25))
})

test_that("data.table's ITime is refused, and its advice gives hours", {
  skip_if_not_installed("data.table")
  x <- data.table::as.ITime(c("06:00:00", "12:30:00"))
  for (fn in all_fns) expect_refused(x, fn, "ITime", "ITime")
  expect_identical(as.integer(x) / 3600, c(6, 12.5))
})

test_that("bit64's integer64 is refused and keeps its values", {
  skip_if_not_installed("bit64")
  x <- bit64::as.integer64(c(5, 123456789012))
  for (fn in all_fns) expect_refused(x, fn, "integer64", "integer64")
  expect_identical(as.character(x), c("5", "123456789012"))
})

test_that("quarter_position() gives zoo's decimal times as plain doubles", {
  cases <- list(
    list(x = structure(c(a = 2020, b = 2020.25, c = 2020.5, d = 2020.75),
                       class = "yearqtr", note = "kept"),
         want = c(a = 1, b = 2, c = 3, d = 4), label = "yearqtr fixture"),
    list(x = structure(c(2020 + 1 / 12, 2020.25), class = "yearmon"),
         want = base_quarter(c(2020 + 1 / 12, 2020.25)), label = "yearmon fixture"),
    list(x = structure(2020.5, class = c("fiscal_qtr", "yearqtr")),
         want = 3, label = "a yearqtr subclass of the user's"),
    # Long enough for unclass() to share the data through a wrapper.
    list(x = structure(seq(1900, by = 0.25, length.out = 1000), class = "yearqtr"),
         want = rep(c(1, 2, 3, 4), 250), label = "long yearqtr")
  )
  for (case in cases) {
    before <- serialize(case$x, NULL)
    got <- quarter_position(case$x)
    expect_identical(attributes(got), attributes(unclass(case$x)),
                     label = case$label)
    expect_identical(as.vector(got), as.vector(case$want), label = case$label)
    expect_identical(serialize(case$x, NULL), before, label = case$label)
  }
})

test_that("on zoo's yearqtr the result equals cycle(), and yearmon has its months", {
  skip_if_not_installed("zoo")
  yq <- zoo::as.yearqtr(c("2020 Q1", "2020 Q2", "2021 Q3", "1999 Q4", NA))
  expect_identical(quarter_position(yq), as.double(stats::cycle(yq)))
  ym <- zoo::as.yearmon(c("2020-01", "2020-04", "2020-07", "2020-10", "2020-02"))
  expect_identical(quarter_position(ym), base_quarter(as.double(unclass(ym))))
  expect_identical(floor(quarter_position(ym)), c(1, 2, 3, 4, 1))
})

test_that("set_quarter_position() refuses zoo's decimal times", {
  expect_refused(structure(c(2020, 2020.25), class = "yearqtr"),
                 "set_quarter_position", "yearqtr", "yearqtr fixture")
  expect_refused(structure(2020.25, class = "yearmon"),
                 "set_quarter_position", "yearmon", "yearmon fixture")
  skip_if_not_installed("zoo")
  expect_refused(zoo::as.yearqtr("2020 Q2"), "set_quarter_position", "yearqtr",
                 "zoo yearqtr")
  expect_refused(zoo::as.yearmon("2020-04"), "set_quarter_position", "yearmon",
                 "zoo yearmon")
})

test_that("other classed inputs keep their attributes in both functions", {
  methods::setClass("plovenix_quarters", contains = "numeric",
                    where = environment())
  cases <- list(
    list(x = time(ts(1:5, start = c(2020, 2), frequency = 4)), label = "ts"),
    list(x = matrix(c(1.25, 2.5, 3.75, 4), 2), label = "matrix"),
    list(x = c(a = 0.25, b = 1.5), label = "names"),
    list(x = structure(c(1.5, 2.75), class = "odd"), label = "a class of the user's"),
    list(x = methods::new("plovenix_quarters", c(1.25, 2.5)), label = "S4 numeric")
  )
  for (case in cases) {
    for (fn in both) {
      x <- unserialize(serialize(case$x, NULL))
      got <- match.fun(fn)(x)
      label <- paste(fn, case$label)
      expect_identical(attributes(got), attributes(case$x), label = label)
      expect_identical(isS4(got), isS4(case$x), label = label)
      expect_identical(bare(got), base_quarter(bare(case$x)), label = label)
    }
  }
})

test_that("rewriting a literal or a default rewrites the function, copying does not", {
  # Each function is parsed afresh: functions made from one parsed
  # `function` expression would share its literal.
  cases <- list(
    list(code = "function() %s(2020.25)",
         stored = function(g) body(g)[[2]], label = "literal"),
    list(code = "function(x = 2020.25) %s(x)",
         stored = function(g) formals(g)$x, label = "default argument")
  )
  make <- function(code, fn) eval(str2lang(sprintf(code, fn)))
  for (case in cases) {
    g <- make(case$code, "set_quarter_position")
    expect_identical(g(), 2, label = case$label)
    expect_identical(g(), 1, label = case$label)
    expect_identical(case$stored(g), 1, label = case$label)
    h <- make(case$code, "quarter_position")
    expect_identical(c(h(), h()), c(2, 2), label = case$label)
    expect_identical(case$stored(h), 2020.25, label = case$label)
  }
})

test_that("the help's table names every refused class", {
  # The table is made from the rules by `make docs`; a rule added without
  # it would be missing from the installed help.
  rd <- tools::Rd_db("plovenix")[["quarter_position.Rd"]]
  skip_if(is.null(rd), "the help is not installed")
  text <- paste(as.character(rd), collapse = "")
  for (cls in plovenix:::rules_of("quarter_position")$class) {
    expect_match(text, paste0("\\code{", cls, "}"), fixed = TRUE, label = cls)
  }
})

test_that("the help reads at 80 columns, the table of refused classes included", {
  # Rd renders a table as wide as its widest row; the advice made it 383
  # characters wide. Examples are code, kept as written.
  db <- tools::Rd_db("plovenix")
  skip_if(length(db) == 0L, "the help is not installed")
  for (name in names(db)) {
    rd <- db[[name]]
    rd <- rd[!vapply(rd, function(s) identical(attr(s, "Rd_tag"), "\\examples"), NA)]
    attributes(rd) <- attributes(db[[name]])[c("class", "Rd_tag")]
    text <- utils::capture.output(tools::Rd2txt(
      rd, options = list(width = 80, underline_titles = FALSE)
    ))
    wide <- text[nchar(text, type = "width") > 80]
    expect_identical(wide, character(), label = name)
  }
})
