# Classes whose underlying numbers are not decimal times (days, seconds,
# level codes, the bits of 64-bit integers), each with what it stores and
# what to call instead. A subclass comes before its parent, so that the
# message names the class the user has.
rejected_classes <- list(
  IDate = c(
    "counts days since 1970-01-01",
    "For the calendar quarter, use data.table::quarter(x) or quarters(x)."
  ),
  Date = c(
    "counts days since 1970-01-01",
    "For the calendar quarter, use quarters(x)."
  ),
  POSIXct = c(
    "counts seconds since 1970-01-01 00:00 UTC",
    "For the calendar quarter, use quarters(x)."
  ),
  POSIXlt = c(
    "holds the fields of a date-time",
    "For the calendar quarter, use quarters(x)."
  ),
  hms = c(
    "counts seconds",
    "For hours, use as.numeric(x) / 3600; hms ignores the units argument."
  ),
  difftime = c(
    "is a time difference in its own units",
    "For a plain number, use as.numeric(x, units = \"days\") or another unit."
  ),
  ITime = c(
    "counts seconds since midnight",
    "For hours, use as.integer(x) / 3600, or data.table::hour(x) for the hour."
  ),
  dates = c(
    "counts days since its origin",
    "For the calendar quarter, use quarters(x)."
  ),
  integer64 = c(
    "keeps 64-bit integers in the bits of its doubles",
    "It holds whole numbers only; with bit64 loaded, use as.double(x)."
  ),
  ordered = c(
    "holds the codes of its levels",
    "For a factor of numbers, use as.numeric(as.character(x))."
  ),
  factor = c(
    "holds the codes of its levels",
    "For a factor of numbers, use as.numeric(as.character(x))."
  ),
  yearquarter = c(
    "counts days since 1970-01-01",
    "For the calendar quarter, use quarters(as.Date(x))."
  ),
  yearmonth = c(
    "counts days since 1970-01-01",
    "For the calendar quarter, use quarters(as.Date(x))."
  ),
  yearweek = c(
    "counts days since 1970-01-01",
    "For the calendar quarter, use quarters(as.Date(x))."
  )
)

# zoo's decimal times: quarter_position() drops their class, and rewriting
# them in place would leave a time class on quarter positions.
decimal_time_classes <- c("yearqtr", "yearmon")

# Every class that check_class() acts on; other classes pass with one
# inherits().
watched_classes <- c(names(rejected_classes), decimal_time_classes)

# For an `x` of a watched class: stops with a "plovenix_error_class"
# condition, in the name of the function that called it, when the rules
# above (or, for an in-place rewrite, zoo's decimal times) refuse its class.
# Otherwise `x` is one of zoo's decimal times, and it returns `x` without
# its class, as quarter positions are not times. For a long vector unclass()
# makes a wrapper that shares the data, so this copies nothing.
check_class <- function(x, in_place) {
  refused <- if (in_place) watched_classes else names(rejected_classes)
  pos <- inherits(x, refused, which = TRUE)
  if (all(pos == 0L)) {
    return(unclass(x))
  }
  # The most specific refused class that x has.
  cls <- refused[pos == min(pos[pos > 0L])]
  rule <- rejected_classes[[cls]]
  msg <- if (is.null(rule)) {
    sprintf(paste0(
      "`x` has class \"%s\", and rewriting it in place would leave a %s ",
      "holding quarter positions, not times.\n",
      "Use quarter_position(x), which returns plain doubles."
    ), cls, cls)
  } else {
    sprintf("`x` has class \"%s\", which %s, not decimal times.\n%s",
            cls, rule[[1L]], rule[[2L]])
  }
  stop(errorCondition(
    msg,
    class = c("plovenix_error_class", "plovenix_error"),
    call = sys.call(-1L),
    class_name = cls
  ))
}
