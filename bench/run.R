# Benchmarks of plovenix against base R and against floors: R's own cheapest
# copying pass (x + 0), a copy floor (one allocation and a memcpy), a plain
# vectorised in-place pass (memory), and an empty .Call with the same
# random-number scope (per call). Candidates are timed in shuffled or
# A-B-B-A order, never in one that repeats with a short period, each
# sample after a collection (interleave.R). Run with `make bench`; it
# rewrites README's speed section, its plot and the detailed tables in
# CONTRIBUTING.md, and writes bench/results/timings.csv, targets.csv,
# fresh-runs.csv and copy-target.csv.
suppressPackageStartupMessages({
  library(plovenix)
  library(bench)
})

here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "interleave.R"))
root <- normalizePath(file.path(here, ".."))
out_dir <- file.path(here, "results")
dir.create(out_dir, showWarnings = FALSE)

ref <- reference_floors()
ref_path <- ref[["path"]]
plain_pass <- getNativeSymbolInfo("plain_pass", ref)
copy_floor <- getNativeSymbolInfo("copy_floor", ref)
empty_scope <- getNativeSymbolInfo("empty_scope", ref)
entry <- getNativeSymbolInfo("plovenix_rcpp_qtback", "plovenix")

candidates <- list(
  set_quarter_position = function(x) set_quarter_position(x),
  quarter_position = function(x) quarter_position(x),
  base_floor = function(x) 4 * (x - floor(x)) + 1,
  base_mod = function(x) 4 * (x %% 1) + 1,
  plain_pass = function(x) .Call(plain_pass, x),
  copy_floor = function(x) .Call(copy_floor, x),
  copy_pass = function(x) x + 0
)
in_place <- c("set_quarter_position", "plain_pass")

# 1. Every candidate agrees with base R, bit for bit, on one mixed input.
same_bits <- function(a, b) identical(writeBin(a, raw()), writeBin(b, raw()))
set.seed(1)
mixed <- c(runif(997, -3000, 3000), 0, -0, 0.25, 0.5, 0.75, -0.25, 1.1, NA,
           NaN, -NaN, Inf, -Inf, 5e-324, 0.9999999999999999,
           round(runif(1000, 1900, 2100) * 4) / 4)
want <- 4 * (mixed - floor(mixed)) + 1
stopifnot(
  same_bits(set_quarter_position(mixed + 0), want),
  same_bits(quarter_position(mixed), want),
  same_bits(.Call(entry, mixed + 0), want),
  isTRUE(all.equal(4 * (mixed %% 1) + 1, want)),
  # The floors do no rounding: they only have to touch the same memory.
  same_bits(.Call(plain_pass, mixed + 0), mixed * 0.25 + 0.75),
  same_bits(.Call(copy_floor, mixed), mixed),
  identical(mixed + 0, mixed)  # -0 + 0 is +0
)
cat("All candidates agree on a mixed input of", length(mixed), "values.\n\n")

# 2. Median and slowest call, and allocations, over n. Every timed call
#    gets a fresh copy of the same input, made before it and not timed, so
#    that no call meets what an in-place one rewrote. Below 1e5 elements a
#    call lasts a few microseconds, near the clock's resolution, so a
#    sample there is the mean of a batch of calls, each on its own copy.
#    The candidates take turns sample by sample, in an order shuffled
#    afresh for each round, and each sample follows a collection. Beside
#    each time, the minor page faults per call. Allocations are those of
#    one call.
sizes <- c(1, 1e2, 1e4, 1e5, 1e6, 1e7, 1e8)
samples_at <- c(100, 100, 50, 100, 40, 12, 5)
batch_at <- c(100, 100, 10, 1, 1, 1, 1)
set.seed(2)
rows <- list()
for (k in seq_along(sizes)) {
  n <- sizes[k]
  x <- runif(n, 1900, 2100)
  got <- interleave(candidates, samples_at[k], fresh_inputs(x, batch_at[k]))
  times <- got$seconds
  faults <- got$faults
  memory <- vapply(candidates, function(f) {
    v <- x + 0
    as.numeric(bench::bench_memory(f(v))$mem_alloc)
  }, 0)
  rows[[length(rows) + 1]] <- data.frame(
    n = n, expression = names(candidates),
    seconds = apply(times, 2, stats::median), worst_seconds = apply(times, 2, max),
    faults = apply(faults, 2, stats::median), mem_alloc = memory, stringsAsFactors = FALSE
  )
  rm(x)
  invisible(gc())
}
tab <- do.call(rbind, rows)
tab$median <- format(bench::as_bench_time(tab$seconds))
tab$worst <- format(bench::as_bench_time(tab$worst_seconds))
tab$ns_per_element <- round(tab$seconds * 1e9 / tab$n, 3)
tab$worst_ns_per_element <- round(tab$worst_seconds * 1e9 / tab$n, 3)
tab$seconds <- tab$worst_seconds <- NULL
print(tab, row.names = FALSE)
write.csv(tab, file.path(out_dir, "timings.csv"), row.names = FALSE)

# 3. Ratios, as medians of rounds: each round times both candidates back
#    to back, each call on its own copy of one input, in A-B-B-A order over
#    the rounds.
ratio <- function(a, b, x, rounds, calls) median_ratio(a, b, rounds, fresh_inputs(x, calls))
qp <- candidates$quarter_position
sqp <- candidates$set_quarter_position
per_call <- list(
  entry = function(x) .Call(entry, x),
  empty_scope = function(x) .Call(empty_scope, x)
)
x_of <- function(n) runif(n, 1900, 2100)
targets <- list(
  list("n = 1e5: `quarter_position` / `x + 0`", "", NA, 0,
       function() ratio(qp, candidates$copy_pass, x_of(1e5), 201, 10)),
  list("n = 1e6: `quarter_position` / copy floor", "", NA, 0,
       function() ratio(qp, candidates$copy_floor, x_of(1e6), 61, 3)),
  list("n = 1e7: `quarter_position` / copy floor", "", NA, 0,
       function() ratio(qp, candidates$copy_floor, x_of(1e7), 31, 1)),
  list("n = 1e6: base R formula / `quarter_position` (both copy)", "", NA, 0,
       function() ratio(candidates$base_floor, qp, x_of(1e6), 41, 3)),
  list("n = 1e7: `set_quarter_position` / plain pass (both in place)", "at most 1.1", 1.1, -1,
       function() ratio(sqp, candidates$plain_pass, x_of(1e7), 41, 5)),
  list("n = 1e5: `set_quarter_position` / plain pass", "at most 1.5", 1.5, -1,
       function() ratio(sqp, candidates$plain_pass, x_of(1e5), 201, 50)),
  list("n = 1e6: base R formula / `set_quarter_position`", "", NA, 0,
       function() ratio(candidates$base_floor, sqp, x_of(1e6), 41, 3)),
  list("n = 1: the `.Call` entry / empty `.Call` with the scope", "at most 1.2", 1.2, -1,
       function() ratio(per_call$entry, per_call$empty_scope, 2020.25, 201, 2000)),
  list("n = 1: `set_quarter_position()` / empty `.Call` with the scope", "", NA, 0,
       function() ratio(sqp, per_call$empty_scope, 2020.25, 201, 2000)),
  list("n = 1: `quarter_position()` / empty `.Call` with the scope", "", NA, 0,
       function() ratio(qp, per_call$empty_scope, 2020.25, 201, 2000))
)
ratios <- data.frame(
  target = vapply(targets, `[[`, "", 1),
  goal = vapply(targets, `[[`, "", 2),
  ratio = round(vapply(targets, function(t) t[[5]](), 0), 2),
  stringsAsFactors = FALSE
)
limit <- vapply(targets, `[[`, 0, 3)
direction <- vapply(targets, `[[`, 0, 4)  # -1: at most, 1: at least
ratios$met <- ifelse(is.na(limit), "", verdict(ratios$ratio, limit, direction < 0))
cat("\nMedians of interleaved ratios:\n")
print(ratios, row.names = FALSE)
write.csv(ratios, file.path(out_dir, "targets.csv"), row.names = FALSE)

# 4. The copy's target: quarter_position(x) against x + 0 and the copy
#    floor on fresh inputs, in a process of its own (fresh-runs.R says
#    how). From 1e6 up: a median at most 1.05 times the floor's, and a
#    slowest run at most twice the slower of the slowest of x + 0 and the
#    floor's. Below: a median at most x + 0's plus the fixed cost of a call
#    on this R (fixed-cost.R, in this process).
fixed_cost <- local({
  source(file.path(here, "fixed-cost.R"), local = TRUE)
  stats::median(extra)
})
runs_file <- file.path(out_dir, "fresh-runs.csv")
rc <- system2(file.path(R.home("bin"), "Rscript"),
              c(shQuote(file.path(here, "fresh-runs.R")), shQuote(ref_path), shQuote(runs_file)))
stopifnot(rc == 0)
fresh_runs <- read.csv(runs_file)
n_runs <- max(fresh_runs$run)
by_case <- split(fresh_runs, list(fresh_runs$n, fresh_runs$gap))
copy_target <- do.call(rbind, lapply(by_case, function(d) {
  data.frame(gap = d$gap[1], n = d$n[1],
             qp_median = stats::median(d$quarter_position), qp_worst = max(d$quarter_position),
             qp_faults = stats::median(d$quarter_position_faults),
             copy_median = stats::median(d$copy_pass), copy_worst = max(d$copy_pass),
             copy_faults = stats::median(d$copy_pass_faults),
             floor_median = stats::median(d$copy_floor), floor_worst = max(d$copy_floor),
             floor_faults = stats::median(d$copy_floor_faults))
}))
copy_target <- copy_target[order(copy_target$gap, copy_target$n), ]
large <- copy_target$n >= 1e6
# The bounds of the median and of the slowest run (none below 1e6).
copy_target$median_bound <- ifelse(large, 1.05 * copy_target$floor_median,
                                   copy_target$copy_median + fixed_cost)
copy_target$worst_bound <- ifelse(large, 2 * pmax(copy_target$copy_worst,
                                                  copy_target$floor_worst), Inf)
copy_target$met <- ifelse(copy_target$qp_median <= copy_target$median_bound &
                            copy_target$qp_worst <= copy_target$worst_bound, "met", "missed")
cat("\nquarter_position() against x + 0 and the copy floor over", n_runs, "fresh inputs:\n")
print(copy_target, row.names = FALSE)
write.csv(copy_target, file.path(out_dir, "copy-target.csv"), row.names = FALSE)

# 5. Allocations, each of one call (bench::mark() would evaluate a call
#    more than once, and an in-place call would then meet its own result):
#    quarter_position() allocates exactly its result, as it opens no
#    random-number scope; set_quarter_position() only the seed that
#    PutRNGstate writes back, but for the first call on a wrapper whose
#    payload is shared, which gives the wrapper a copy of its own. tests/testthat/
#    test-allocations.R holds the same rules.
memory_of <- function(call) as.numeric(bench::bench_memory(call)$mem_alloc)
# The class rules' first call compiles them, which allocates: not counted.
invisible(set_quarter_position(time(ts(1, start = 1, frequency = 4))))
one_value <- 2020.25 + 0
seed_bytes <- memory_of(set_quarter_position(one_value))
n7 <- 1e7
x7 <- x_of(n7)
result_bytes <- memory_of(quarter_position(x7))
vector_bytes <- as.numeric(object.size(double(n7)))
# time() hands out a wrapper whose payload is shared. Rewritten, the index
# holds quarters, no longer times, and a second call is refused.
index <- time(ts(rep_len(1:4, n7), start = 1960, frequency = 4))
time_first <- memory_of(set_quarter_position(index))
# attr<- on a vector that another variable holds makes such a wrapper too;
# after the first call its payload is its own.
payload <- x_of(n7)
wrapped <- payload
attr(wrapped, "unit") <- "year"
shared_first <- memory_of(set_quarter_position(wrapped))
shared_later <- memory_of(set_quarter_position(wrapped))
# zoo's yearqtr loses its class on the way: a long one is unclassed into a
# wrapper of the same data, so it too costs one vector.
yearqtr_bytes <- if (requireNamespace("zoo", quietly = TRUE)) {
  invisible(quarter_position(zoo::as.yearqtr(2020.25)))
  quarters <- zoo::as.yearqtr(1960 + (seq_len(n7) - 1) / 4)
  memory_of(quarter_position(quarters))
} else {
  NA
}
allocs <- data.frame(
  call = c("`set_quarter_position(x)`, any n",
           "`quarter_position(x)`, n = 1e7",
           "`set_quarter_position(time(series))`, n = 1e7",
           paste("`set_quarter_position(x)` of a wrapper whose payload another",
                 "variable holds, n = 1e7, first call"),
           "the same wrapper, later calls",
           "`quarter_position()` of a zoo `yearqtr`, n = 1e7"),
  allocated = c(seed_bytes, result_bytes, time_first, shared_first, shared_later,
                yearqtr_bytes),
  of_which = c("the seed",
               sprintf("the result (%s B)", format(vector_bytes, big.mark = ",")),
               "one payload copy and the seed", "one payload copy and the seed",
               "the seed", "the result")
)
allocs <- allocs[!is.na(allocs$allocated), ]
print(allocs, row.names = FALSE)
stopifnot(result_bytes == vector_bytes, time_first == vector_bytes + seed_bytes,
          shared_first == time_first, shared_later == seed_bytes)
rm(x7, index, payload, wrapped)

# 6. Nanoseconds per element against n, log-log: the medians, and beside
#    them the slowest calls, on the same scale.
png(file.path(root, "man", "figures", "bench-ns-per-element.png"),
    width = 1200, height = 560, type = "cairo")
exprs <- unique(tab$expression)
cols <- c("#1b9e77", "#d95f02", "#7570b3", "#e7298a", "#666666", "#000000", "#a6761d")
floors <- c("plain_pass", "copy_floor", "copy_pass")
ylim <- range(tab$ns_per_element, tab$worst_ns_per_element)
op <- par(mfrow = c(1, 2))
for (panel in c("ns_per_element", "worst_ns_per_element")) {
  plot(NULL, xlim = range(sizes), ylim = ylim, log = "xy", xlab = "n (elements)",
       ylab = if (panel == "ns_per_element") "median ns per element" else "worst ns per element",
       main = if (panel == "ns_per_element") "plovenix: median time per element" else
         "plovenix: slowest call, per element")
  for (i in seq_along(exprs)) {
    s <- tab[tab$expression == exprs[i], ]
    lines(s$n, s[[panel]], type = "b", pch = 19, col = cols[i], lwd = 2,
          lty = if (exprs[i] %in% floors) 2 else 1)
  }
  legend("topright", legend = exprs, col = cols, lwd = 2, pch = 19, bty = "n",
         lty = ifelse(exprs %in% floors, 2, 1))
}
par(op)
invisible(dev.off())

# 7. README's speed section, between its markers.
cpu <- machine()
cat("\nMeasured on:", cpu, "\n")

heads <- c("quarter_position", "copy_floor", "copy_pass", "base_floor", "base_mod",
           "set_quarter_position", "plain_pass")
labels <- c("`quarter_position`", "copy floor", "`x + 0`", "`4 * (x - floor(x)) + 1`",
            "`4 * (x %% 1) + 1`", "`set_quarter_position`", "plain pass")
time_table <- function(column) {
  c(
    md_row("n", labels),
    paste0("|", paste(rep("---:", length(labels) + 1), collapse = "|"), "|"),
    vapply(sizes, function(n) {
      md_row(size_label(n), vapply(heads, function(e) {
        v <- tab[[column]][tab$n == n & tab$expression == e]
        if (is.numeric(v)) format(round(v, 1), nsmall = 1) else v
      }, ""))
    }, "")
  )
}
# The sizes below 1e6 that the fresh runs check, not every size of the table:
# at 1 and 1e2 a call on a fresh input costs more than the fixed cost.
small_sizes <- paste(vapply(sort(unique(copy_target$n[!large])), size_label, ""),
                     collapse = " and ")
misses <- copy_target[copy_target$met != "met", ]
holds <- if (nrow(misses) == 0) {
  sprintf("at every n measured, back to back and after %g s idle", max(fresh_runs$gap))
} else {
  # Each miss with what R's own copy did there, against the same floor.
  paste0("except at ", paste(sprintf(
    "n = %s %s, where `quarter_position()` took %.2f and `x + 0` %.2f times the floor's median",
    vapply(misses$n, size_label, ""), ifelse(misses$gap > 0, "after idle", "back to back"),
    misses$qp_median / misses$floor_median, misses$copy_median / misses$floor_median
  ), collapse = "; "))
}
readme_md <- c(
  "<!-- bench:start (written by make bench) -->",
  sprintf("Median time per call, each on a fresh copy of its input; measured on %s.", cpu),
  "",
  time_table("median"),
  "",
  strwrap(paste0(
    "What holds, in shuffled runs on fresh inputs, ", holds, ": from 1e6 elements up, ",
    "`quarter_position()` takes at most 1.05 times the copy floor's median (one ",
    "allocation and a `memcpy`) and its slowest run at most twice the slowest of ",
    "`x + 0` and the floor; at ", small_sizes, ", at most the median of `x + 0` plus the fixed ",
    "cost of a call on this R (below). CONTRIBUTING.md has the method and every figure."
  ), 76),
  "",
  "![median and worst nanoseconds per element against n](man/figures/bench-ns-per-element.png)",
  "<!-- bench:end -->"
)
contributing_md <- c(
  "<!-- bench-detail:start (written by make bench) -->",
  sprintf("Measured on %s.", cpu),
  "",
  strwrap(sprintf(paste(
    "Times per call, n = 1 to 1e8, each call on a fresh copy of the",
    "same input: %s samples of each candidate (from n = 1 up), in an order",
    "shuffled afresh for each sample; below 1e5 a sample is the mean of %s",
    "calls, and each follows a garbage collection. Medians:"),
    paste(samples_at, collapse = ", "), paste(batch_at[batch_at > 1], collapse = ", ")), 76),
  "",
  time_table("median"),
  "",
  "Slowest sample (below 1e5, the mean of its batch):",
  "",
  time_table("worst"),
  "",
  "Minor page faults per call, median of the samples:",
  "",
  time_table("faults"),
  "",
  "Medians of ratios over rounds in A-B-B-A order:",
  "",
  md_row("ratio", "target", "measured", ""),
  "|---|---|---:|---|",
  vapply(seq_len(nrow(ratios)), function(i) {
    md_row(ratios$target[i], ratios$goal[i], format(ratios$ratio[i], nsmall = 2),
           ratios$met[i])
  }, ""),
  "",
  strwrap(sprintf(paste(
    "The copy's target, in a new R process: %d runs at each n, each timing",
    "`quarter_position(x)`, `x + 0` and the copy floor in an order shuffled",
    "for the run, each on its own fresh copy of the run's input, after a",
    "garbage collection; below 1e6 a call's time is the mean of 1e6 / n calls.",
    "Runs back to back, and again with the machine idle for %g s before each.",
    "The bounds: from 1e6 up, 1.05 times the floor's median and twice the",
    "slowest of `x + 0` and the floor; below, the median of `x + 0` plus the",
    "fixed cost of a call on this R. Faults are minor page faults per call,",
    "medians."), n_runs, max(fresh_runs$gap)), 76),
  "",
  md_row("runs", "n", "`quarter_position` median", "worst", "faults", "`x + 0` median",
         "worst", "faults", "floor median", "worst", "faults", "median bound",
         "worst bound", ""),
  "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|",
  vapply(seq_len(nrow(copy_target)), function(i) {
    with(copy_target[i, ], md_row(
      if (gap > 0) sprintf("after %g s idle", gap) else "back to back", size_label(n),
      fmt_time(qp_median), fmt_time(qp_worst), format(round(qp_faults, 1)),
      fmt_time(copy_median), fmt_time(copy_worst), format(round(copy_faults, 1)),
      fmt_time(floor_median), fmt_time(floor_worst), format(round(floor_faults, 1)),
      fmt_time(median_bound), if (is.finite(worst_bound)) fmt_time(worst_bound) else "",
      met
    ))
  }, ""),
  "",
  "Allocations:",
  "",
  md_row("call", "allocates", "that is"),
  "|---|---:|---|",
  vapply(seq_len(nrow(allocs)), function(i) {
    md_row(allocs$call[i], format(bench::as_bench_bytes(allocs$allocated[i])),
           allocs$of_which[i])
  }, ""),
  "<!-- bench-detail:end -->"
)
put_between(file.path(root, "README.md"), "^<!-- bench:start", "^<!-- bench:end", readme_md)
put_between(file.path(root, "CONTRIBUTING.md"), "^<!-- bench-detail:start",
            "^<!-- bench-detail:end", contributing_md)
cat("README's speed section, CONTRIBUTING.md's tables and",
    file.path("man", "figures", "bench-ns-per-element.png"), "rewritten; results in", out_dir, "\n")
