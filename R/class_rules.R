# The class rules, one row a class: what its numbers are, which functions
# refuse it and what to do instead (`{fn}` standing for the function that
# refused it). The help pages' table and lists are made from them (see
# doc_refused_table()), so a new rule shows in the docs. Where `x` has
# several refused classes, the message names the first in `class(x)`, the
# most specific.
#
# `refused_by` is "all", "positions" (dates and date-times, whose calendar
# quarters quarter_number() gives) or "in place" (zoo's decimal times,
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
levels_advice <- "For a factor of numbers, use `as.numeric(as.character(x))`."
in_place_advice <- "Use `quarter_position(x)`, which returns plain doubles."

rule <- function(class, from, stores, advice, refused_by = "all",
                 unless_index = FALSE) {
  data.frame(class = class, from = from, stores = stores, advice = advice,
             refused_by = refused_by, unless_index = unless_index,
             stringsAsFactors = FALSE)
}

class_rules <- rbind(
  rule("IDate", "data.table", "counts days since 1970-01-01", calendar_advice,
       "positions"),
  rule("Date", "", "counts days since 1970-01-01", calendar_advice, "positions"),
  rule("POSIXct", "", "counts seconds since 1970-01-01 00:00 UTC", calendar_advice,
       "positions"),
  rule("POSIXlt", "", "holds the fields of a date-time", calendar_advice, "positions"),
  rule("yearquarter", "tsibble", "counts days since 1970-01-01", calendar_advice,
       "positions"),
  rule("yearmonth", "tsibble", "counts days since 1970-01-01", calendar_advice,
       "positions"),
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
    quarter_number = class_rules[by == "all", ],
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
