# quarter_number() of dates and date-times against R's own route through
# as.POSIXlt(), data.table's and lubridate's quarter() where they are
# installed, and the floor of a pass from doubles to integers (a C loop
# that reads 8 bytes and writes 4 per value, reference.cpp); then one row
# per speed target of dates, time zones, forms and single calls, each met
# or missed. Run by `make bench`: writes README's dates sentence and
# CONTRIBUTING.md's calendar tables between their markers, and
# bench/results/calendar.csv and calendar-targets.csv.
suppressPackageStartupMessages({
  library(plovenix)
  library(bench)
})
# lubridate asks for the local zone, which plays no part here; without TZ
# set it asks systemd, which a container may lack.
if (!nzchar(Sys.getenv("TZ"))) Sys.setenv(TZ = "UTC")

here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "interleave.R"))
root <- normalizePath(file.path(here, ".."))
out_dir <- file.path(here, "results")
dir.create(out_dir, showWarnings = FALSE)

ref <- reference_floors()
narrow_floor <- getNativeSymbolInfo("narrow_floor", ref)
installed <- function(pkg) suppressWarnings(requireNamespace(pkg, quietly = TRUE))
posixlt_route <- function(d) as.POSIXlt(d)$mon %/% 3L + 1L

set.seed(25)
days_of <- function(n) as.Date("1900-01-01") + sample.int(73049L, n, replace = TRUE) - 1L
with_na <- function(d, share = 0.1) {
  d[sample.int(length(d), round(length(d) * share))] <- NA
  d
}
as_idate <- function(d) structure(as.integer(unclass(d)), class = c("IDate", "Date"))
as_utc <- function(d) as.POSIXct(unclass(d) * 86400 + 43200, origin = "1970-01-01", tz = "UTC")

# 1. Dates at 1e6 and 1e7, every candidate in each round, in an order
#    shuffled for the round, one call per sample after a collection. None
#    changes its argument, so each sample reads the same input. The ratio
#    is the median over rounds of the candidate's time over that of
#    quarter_number() of the Dates.
rows <- list()
for (n in c(1e6, 1e7)) {
  d <- days_of(n)
  idate <- as_idate(d)
  utc <- as_utc(d)
  want <- posixlt_route(d)
  stopifnot(identical(quarter_number(d), want), identical(quarter_number(idate), want),
            identical(quarter_number(utc), want))
  fns <- list(
    Date = function(v) quarter_number(d),
    IDate = function(v) quarter_number(idate),
    UTC_POSIXct = function(v) quarter_number(utc),
    floor = function(v) .Call(narrow_floor, d),
    as.POSIXlt = function(v) posixlt_route(d)
  )
  if (installed("data.table")) fns$data.table <- function(v) data.table::quarter(d)
  if (installed("lubridate")) fns$lubridate <- function(v) lubridate::quarter(d)
  m <- interleaved_medians(fns, rounds = if (n < 1e7) 9 else 5, same_input(NULL, 1),
                           against = "Date")
  rows[[length(rows) + 1L]] <- data.frame(n = n, candidate = names(fns), median = m$median,
                                          over_date = m$ratio, row.names = NULL)
  rm(d, idate, utc, want, fns)
}
dates <- do.call(rbind, rows)
labels <- c(Date = "`quarter_number()` of `Date`", IDate = "`quarter_number()` of `IDate`",
            UTC_POSIXct = "`quarter_number()` of UTC `POSIXct`",
            floor = "floor (8 bytes read, 4 written)",
            as.POSIXlt = "`as.POSIXlt(d)$mon %/% 3L + 1L`",
            data.table = "`data.table::quarter()`", lubridate = "`lubridate::quarter()`")
dates$label <- labels[dates$candidate]
utils::write.csv(dates, file.path(out_dir, "calendar.csv"), row.names = FALSE)
invisible(gc())

# 2. The speed targets: each a pair timed in A-B-B-A order over the rounds,
#    after a collection before each sample; the ratio is the median over
#    rounds of a's time over b's, and at most (or at least) the bound.
#    Each pair is checked to agree first where both give quarters.
target <- function(what, a, b, bound, at_most, rounds, calls, a_name, b_name) {
  list(what = what, a = a, b = b, bound = bound, at_most = at_most, rounds = rounds,
       calls = calls, a_name = a_name, b_name = b_name)
}
n6 <- 1e6
d6 <- days_of(n6)
d6_na <- with_na(d6)
ny <- as.POSIXct("1900-01-01", tz = "America/New_York") + runif(n6, 0, 200 * 365.2425 * 86400)
lt <- as.POSIXlt(ny)
d5 <- days_of(1e5)
utc5 <- as_utc(d5)
one_double <- 2020.25
one_date <- as.Date("2020-05-17")
stopifnot(
  identical(quarter_number(ny), posixlt_route(ny)),
  identical(quarter_number(lt), lt$mon %/% 3L + 1L),
  identical(quarter_number(d6_na), posixlt_route(d6_na)),
  identical(quarter_number(d6, "year.quarter"),
            as.POSIXlt(d6)$year + 1900 + posixlt_route(d6) / 10),
  identical(quarter_number(utc5), quarter_number(d5)),
  identical(quarter_number(d5, "label"),
            sprintf("%d Q%d", as.POSIXlt(d5)$year + 1900L, posixlt_route(d5)))
)
targets <- list(
  target("1e6 New York `POSIXct`: `as.POSIXlt(x)$mon %/% 3L + 1L` / `quarter_number()`",
         function(v) posixlt_route(ny), function(v) quarter_number(ny), 5, FALSE, 9, 1,
         "as.POSIXlt", "quarter_number"),
  target("1e6 `POSIXlt`: `quarter_number()` / `x$mon %/% 3L + 1L`",
         function(v) quarter_number(lt), function(v) lt$mon %/% 3L + 1L, 2, TRUE, 9, 1,
         "quarter_number", "x$mon"),
  target("1e6 `Date`s, one `NA` in ten / none",
         function(v) quarter_number(d6_na), function(v) quarter_number(d6), 1.5, TRUE, 15, 1,
         "with NA", "without"),
  target("1e6 `Date`s: `type = \"year.quarter\"` / the quarter",
         function(v) quarter_number(d6, "year.quarter"), function(v) quarter_number(d6),
         1.6, TRUE, 15, 1, "year.quarter", "quarter"),
  target("1e5: UTC `POSIXct` / `Date`s",
         function(v) quarter_number(utc5), function(v) quarter_number(d5), 1.5, TRUE, 31, 10,
         "UTC", "Date"),
  target("1e5 `Date`s: `type = \"label\"` / the quarter",
         function(v) quarter_number(d5, "label"), function(v) quarter_number(d5), 10, TRUE,
         21, 5, "label", "quarter"),
  target("one double: `quarter_number()` / `quarter_position()`",
         function(v) quarter_number(one_double), function(v) quarter_position(one_double),
         1.1, TRUE, 101, 2000, "quarter_number", "quarter_position")
)
if (installed("data.table")) {
  stopifnot(identical(quarter_number(one_date), data.table::quarter(one_date)))
  targets[[length(targets) + 1L]] <- target(
    "one `Date`: `quarter_number()` / `data.table::quarter()`",
    function(v) quarter_number(one_date), function(v) data.table::quarter(one_date),
    0.6, TRUE, 101, 2000, "quarter_number", "data.table"
  )
}
target_rows <- lapply(targets, function(t) {
  m <- interleaved_medians(list(a = t$a, b = t$b), t$rounds, same_input(NULL, t$calls), "b")
  data.frame(target = t$what,
             bound = sprintf("%s %g", if (t$at_most) "at most" else "at least", t$bound),
             ratio = m$ratio[["a"]], a = t$a_name, a_median = m$median[["a"]],
             b = t$b_name, b_median = m$median[["b"]],
             met = verdict(m$ratio[["a"]], t$bound, t$at_most))
})
goals <- do.call(rbind, target_rows)
utils::write.csv(goals, file.path(out_dir, "calendar-targets.csv"), row.names = FALSE)

cat("Dates, medians over shuffled rounds; the ratio is over quarter_number() of Dates:\n")
print(dates[, c("n", "candidate", "median", "over_date")], row.names = FALSE)
cat("\nSpeed targets, medians of ratios over A-B-B-A rounds:\n")
print(goals[, c("target", "bound", "ratio", "met")], row.names = FALSE)

# 3. README's sentence and CONTRIBUTING.md's tables, between their markers.
at <- function(n, who) dates$median[dates$n == n & dates$candidate == who]
peers <- intersect(c("as.POSIXlt", "data.table", "lubridate"), dates$candidate)
readme_md <- c(
  "<!-- dates:start (written by make bench) -->",
  strwrap(paste0(
    "Dates: at 1e7 `Date`s, `quarter_number()` took ", fmt_time(at(1e7, "Date")),
    ", against ", paste(sprintf("%s for %s", vapply(peers, function(p) fmt_time(at(1e7, p)), ""),
                                labels[peers]), collapse = ", "),
    ", and ", fmt_time(at(1e7, "floor")), " for a C loop that only reads 8 bytes and ",
    "writes 4 per date (`bench/calendar.R`; CONTRIBUTING.md has every figure)."
  ), 76),
  "<!-- dates:end -->"
)
date_table <- function(n) {
  s <- dates[dates$n == n, ]
  c(md_row(sprintf("n = %s", size_label(n)), "median", "over `Date`"),
    "|---|---:|---:|",
    vapply(seq_len(nrow(s)), function(i) {
      md_row(s$label[i], fmt_time(s$median[i]), format(round(s$over_date[i], 2), nsmall = 2))
    }, ""))
}
contributing_md <- c(
  "<!-- calendar:start (written by make bench) -->",
  sprintf("Measured on %s.", machine()),
  "",
  unlist(lapply(c(1e6, 1e7), function(n) c(date_table(n), ""))),
  md_row("target, a / b", "bound", "measured", "a's median", "b's median", ""),
  "|---|---|---:|---:|---:|---|",
  vapply(seq_len(nrow(goals)), function(i) {
    with(goals[i, ], md_row(target, bound, format(round(ratio, 2), nsmall = 2),
                            fmt_time(a_median), fmt_time(b_median), met))
  }, ""),
  "<!-- calendar:end -->"
)
put_between(file.path(root, "README.md"), "^<!-- dates:start", "^<!-- dates:end", readme_md)
put_between(file.path(root, "CONTRIBUTING.md"), "^<!-- calendar:start", "^<!-- calendar:end",
            contributing_md)
cat("README's dates sentence and CONTRIBUTING.md's calendar tables rewritten; results in",
    out_dir, "\n")
