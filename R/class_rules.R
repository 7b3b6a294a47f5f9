# The class rules, one row a class: what its numbers are, which functions
# refuse it and what to do instead (`{fn}` standing for the function that
# refused it). The help pages' table and lists are made from them (see
# doc_refused_table()), so a new rule shows in the docs. Where `x` has
# several refused classes, the message names the first in `class(x)`, the
# most specific.
#
# `reads` says how quarter_number() reads a date or date-time class: as
# "days" since 1970-01-01, "seconds" since then in UTC, or the "fields" of
# a POSIXlt. Those classes, and only those, quarter_number() takes and the
# functions of positions refuse, so the two cannot drift apart. Of the
# other classes, `refused_by` is "all" or "in place" (zoo's decimal times,
# which set_quarter_position() would leave holding quarter positions);
# `unless_index` refuses a series only where its values are its data, not
# its own time index.
series_advice <- paste(
  "For the quarter of each observation, use `quarter_number(time(x))`; for",
  "the quarter positions of its time index, `quarter_position(time(x))`.",
  "If its values are themselves decimal times, such as a shifted or lagged",
  "time index, use `{fn}(as.vector(x))`, as `time(x)` would give the",
  "quarters of the series' own index."
)
index_advice <- paste(
  "For the quarters of its time index, use `quarter_number(zoo::index(x))`,",
  "which takes dates and date-times as well as decimal times, a yearqtr and",
  "a yearmon; for the quarter positions of decimal times,",
  "`quarter_position(zoo::index(x))`."
)
calendar_advice <- "For the calendar quarter, use `quarter_number(x)`."
as_date_advice <- "For the calendar quarter, use `quarter_number(as.Date(x))`."
levels_advice <- paste(
  "For a factor of dates, such as `read.csv()` makes of a column of dates,",
  "use `quarter_number(as.Date(x))`; for a factor of numbers,",
  "`as.numeric(as.character(x))`."
)
in_place_advice <- "Use `quarter_position(x)`, which returns plain doubles."

rule <- function(class, from, stores, advice, refused_by = "all",
                 unless_index = FALSE, reads = NA_character_) {
  data.frame(class = class, from = from, stores = stores, advice = advice,
             refused_by = refused_by, unless_index = unless_index, reads = reads,
             stringsAsFactors = FALSE)
}

class_rules <- rbind(
  rule("IDate", "data.table", "counts days since 1970-01-01", calendar_advice,
       reads = "days"),
  rule("Date", "", "counts days since 1970-01-01", calendar_advice, reads = "days"),
  rule("POSIXct", "", "counts seconds since 1970-01-01 00:00 UTC", calendar_advice,
       reads = "seconds"),
  rule("POSIXlt", "", "holds the fields of a date-time", calendar_advice,
       reads = "fields"),
  rule("yearquarter", "tsibble", "counts days since 1970-01-01", calendar_advice,
       reads = "days"),
  rule("yearmonth", "tsibble", "counts days since 1970-01-01", calendar_advice,
       reads = "days"),
  rule("yearweek", "tsibble", "counts days since 1970-01-01",
       "For the calendar quarter of the first day of each week, use `quarter_number(as.Date(x))`."),
  rule("dates", "chron", "counts days since its origin", as_date_advice),
  rule("hms", "hms", "counts seconds",
       "For hours, use `as.numeric(x) / 3600`; hms ignores the units argument."),
  rule("difftime", "", "is a time difference in its own units",
       "For a plain number, use `as.numeric(x, units = \"days\")` or another unit."),
  rule("ITime", "data.table", "counts seconds since midnight",
       "For hours, use `as.integer(x) / 3600`, or `data.table::hour(x)` for the hour."),
  rule("integer64", "bit64", "keeps 64-bit integers in the bits of its doubles",
       "It holds whole numbers only; with bit64 loaded, use `as.double(x)`."),
  rule("ordered", "", "holds the codes of its levels", levels_advice),
  rule("factor", "", "holds the codes of its levels", levels_advice),
  rule("mts", "", "holds the observations of several series", series_advice,
       unless_index = TRUE),
  rule("ts", "", "holds the observations of a series", series_advice,
       unless_index = TRUE),
  rule("xts", "xts", "holds the observations of a series", index_advice),
  rule("zoo", "zoo", "holds the observations of a series", index_advice),
  rule("yearqtr", "zoo", "holds decimal times", in_place_advice, "in place"),
  rule("yearmon", "zoo", "holds decimal times", in_place_advice, "in place")
)

# The rules that each function applies, subset once here, so that a check
# allocates no table per call.
rules_by_function <- local({
  by <- class_rules$refused_by
  list(
    quarter_number = class_rules[by == "all" & is.na(class_rules$reads), ],
    quarter_position = class_rules[by != "in place", ],
    set_quarter_position = class_rules
  )
})

# The rules that `fn` applies.
rules_of <- function(fn) rules_by_function[[fn]]

# The advice of `rules` as `fn` gives it.
advice_for <- function(rules, fn) gsub("{fn}", fn, rules$advice, fixed = TRUE)

# zoo's decimal times: their class goes, as quarter positions and numbers
# are not times.
decimal_time_classes <- class_rules$class[class_rules$refused_by == "in place"]

# The date and date-time classes that quarter_number() reads, and how.
calendar_rules <- class_rules[!is.na(class_rules$reads), c("class", "reads")]
# The same, as an environment by class: `[[` of it is one lookup, where
# `$` of a data frame dispatches and match() and inherits() are closures,
# each a cost on every call of a date.
calendar_reads <- list2env(structure(as.list(calendar_rules$reads),
                                     names = calendar_rules$class), parent = emptyenv())

# Whether the decimal times of a series of `frequency` give the calendar
# quarters of its observations: where each observation starts a quarter
# (1 or 2 a year, or one every so many whole years) or each quarter starts
# an observation (a multiple of 4: quarters, months, half-months). Not for
# days and weeks, whatever their number: a year is not a whole number of
# weeks, and the calendar's quarters, of 90 to 92 days, are not quarters of
# a year of days, so 1 April lies before the boundary (multiples of 7, 52,
# 365, 365.25 and 366 count days or weeks, as 28, 168, 1460 and 8760 do).
on_quarters <- function(frequency, eps) {
  per <- if (frequency < 1) 1 / frequency else frequency
  if (abs(per - round(per)) >= eps) return(FALSE)
  f <- round(per)
  frequency < 1 || f <= 2 || (f %% 4 == 0 && all(f %% c(7, 52, 365, 366, 1461) != 0))
}

# Why the decimal times of a series of `frequency`, not on the quarters,
# are not its calendar quarters, and the dates that give them, for a
# series of `n` observations.
off_quarters <- function(frequency, n = "length(x)") {
  f <- round(frequency, 6)
  dates <- function(by) {
    sprintf(paste0(
      ", such as `seq(first, by = \"%s\", length.out = %s)` from the date of ",
      "the first observation, `first`"
    ), by, n)
  }
  if (f %% 7 == 0 && f < 360) {
    c(why = sprintf(paste0(
      "with %s periods to its unit, the unit is a week and the fractions of ",
      "its times are parts of a week, not of a year"
    ), f), dates = if (f == 7) dates("day") else if (f == 168) dates("hour") else "")
  } else if (f >= 360 && f <= 367) {
    c(why = paste0(
      "its periods are days, and the calendar's quarters, of 90 to 92 days, ",
      "are not quarters of a year of days (1 April begins at 90/365 = 0.2466 ",
      "of a year, before 0.25)"
    ), dates = dates("day"))
  } else if (f >= 50 && f <= 54 || f %% 52 == 0) {
    c(why = paste0(
      "its periods are weeks, which drift across the calendar's quarter ",
      "boundaries, a year not being a whole number of weeks"
    ), dates = dates("week"))
  } else if (f > 367) {
    c(why = paste0(
      "its periods are parts of days, and the calendar's quarters, of 90 to ",
      "92 days, are not quarters of a year of days"
    ), dates = "")
  } else {
    c(why = "its periods do not each lie within one calendar quarter", dates = "")
  }
}
