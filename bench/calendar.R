# quarter_number() of dates against R's own route through as.POSIXlt(),
# data.table's and lubridate's quarter() where they are installed, and
# quarter_number() of as many doubles; and the common call at n = 1, a
# plain double alone, against quarter_position(). Run by `make bench`;
# prints its rows and writes bench/results/calendar.csv.
suppressPackageStartupMessages({
  library(plovenix)
  library(bench)
})

here <- if (dir.exists("bench")) "bench" else "."
out_dir <- file.path(here, "results")
dir.create(out_dir, showWarnings = FALSE)

# The median time of each candidate, over rounds that run them in turn
# forwards, then backwards (A B B A for two), so that the allocator's
# state after one candidate favours none.
palindrome <- function(fns, rounds, min_time) {
  times <- vapply(seq_len(rounds), function(r) {
    order <- if (r %% 2L) seq_along(fns) else rev(seq_along(fns))
    t <- numeric(length(fns))
    for (i in order) {
      t[[i]] <- as.numeric(bench::mark(fns[[i]](), min_time = min_time, check = FALSE,
                                       filter_gc = FALSE)$median)
    }
    t
  }, numeric(length(fns)))
  stats::setNames(apply(rbind(times), 1, stats::median), names(fns))
}

installed <- function(pkg) suppressWarnings(requireNamespace(pkg, quietly = TRUE))
posixlt_route <- function(d) as.POSIXlt(d)$mon %/% 3L + 1L

set.seed(25)
rows <- list()
add <- function(n, what, t, against) {
  rows[[length(rows) + 1L]] <<- data.frame(
    n = n, candidate = names(t), median = unname(t),
    over_quarter_number = unname(t / t[[against]])
  )
}

v <- 2020.25
add(1, "common call", palindrome(list(
  quarter_number = function() quarter_number(v),
  quarter_position = function() quarter_position(v)
), rounds = 16, min_time = 0.1), "quarter_number")

for (n in c(1e6, 1e7)) {
  d <- as.Date("1900-01-01") + sample.int(73049L, n, replace = TRUE) - 1L
  x <- runif(n, 1900, 2100)
  # A column with NAs sends most groups of eight to the scalar loop.
  d_na <- d
  d_na[sample.int(n, n %/% 10)] <- NA
  stopifnot(identical(quarter_number(d), posixlt_route(d)),
            identical(quarter_number(d_na), posixlt_route(d_na)))
  fns <- list(
    quarter_number = function() quarter_number(d),
    with_10pct_na = function() quarter_number(d_na),
    as.POSIXlt = function() posixlt_route(d),
    doubles = function() quarter_number(x)
  )
  if (installed("data.table")) fns$data.table <- function() data.table::quarter(d)
  if (installed("lubridate")) fns$lubridate <- function() lubridate::quarter(d)
  add(n, "dates", palindrome(fns, rounds = if (n < 1e7) 8 else 4, min_time = 0.3),
      "quarter_number")
}
# 1e6 date-times in New York, of which R's conversion is left those near a
# quarter's start, and a POSIXlt read from its components.
n <- 1e6
span <- as.numeric(as.POSIXct(c("1990-01-01", "2030-01-01"), tz = "UTC"))
ny <- .POSIXct(runif(n, span[[1]], span[[2]]), tz = "America/New_York")
lt <- as.POSIXlt(ny)
lt_route <- function(x) x$mon %/% 3L + 1L
stopifnot(identical(quarter_number(ny), posixlt_route(ny)),
          identical(quarter_number(lt), lt_route(lt)))
add(n, "New York", palindrome(list(
  zone_quarter_number = function() quarter_number(ny),
  zone_as.POSIXlt = function() posixlt_route(ny)
), rounds = 8, min_time = 0.3), "zone_quarter_number")
add(n, "POSIXlt", palindrome(list(
  lt_quarter_number = function() quarter_number(lt),
  lt_mon = function() lt_route(lt)
), rounds = 8, min_time = 0.3), "lt_quarter_number")
times <- do.call(rbind, rows)

fmt <- function(s) format(bench::as_bench_time(s))
cat("Medians over forward and backward rounds; the ratio is the candidate's",
    "time over quarter_number()'s:\n")
for (i in seq_len(nrow(times))) {
  cat(sprintf("  n = %-5g %-17s %9s  %6.2f\n", times$n[[i]], times$candidate[[i]],
              fmt(times$median[[i]]), times$over_quarter_number[[i]]))
}
at <- function(n, who) times$over_quarter_number[times$n == n & times$candidate == who]
cat(sprintf(paste0(
  "Targets: at n = 1, quarter_number() at most 1.3 times quarter_position(): %.2f;\n",
  "at 1e6 dates, at least 10 times faster than as.POSIXlt(): %.1f times, and at most\n",
  "1.5 times quarter_number() of doubles: %.2f;\n",
  "at 1e6 New York date-times, at least 5 times faster than as.POSIXlt(): %.1f times;\n",
  "at 1e6 POSIXlt, at most 2 times `x$mon %%/%% 3L + 1L`: %.2f\n"),
  1 / at(1, "quarter_position"), at(1e6, "as.POSIXlt"), 1 / at(1e6, "doubles"),
  at(1e6, "zone_as.POSIXlt"), 1 / at(1e6, "lt_mon")))
utils::write.csv(times, file.path(out_dir, "calendar.csv"), row.names = FALSE)
