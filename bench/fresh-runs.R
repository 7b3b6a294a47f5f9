# quarter_position(x) against R's own copy, x + 0, on fresh inputs: at each
# n, ten runs, in each of which both are timed, in alternating order. Each
# call gets the same preparation: a fresh copy of the run's input, a
# garbage collection, and, in the second half, an idle pause long enough
# for a VM's host to take freed memory back (Linux reports free pages to
# it after two seconds). So neither call reads an input that the other has
# just brought into the cache, nor writes memory that the other has just
# freed. Below 1e6 elements a call's time is the mean of enough calls to
# last about a millisecond, so that the clock and the scheduler do not
# decide it. run.R runs this in a process of its own, whose allocator
# holds nothing from the other benchmarks; the runs go to the file named
# by the argument.
suppressPackageStartupMessages(library(plovenix))

out <- commandArgs(trailingOnly = TRUE)[1]
sizes <- c(1e4, 1e5, 1e6, 1e7, 1e8)
n_runs <- 10
idle_gap <- 2.5
candidates <- list(quarter_position = function(x) quarter_position(x),
                   copy_pass = function(x) x + 0)
per_call <- function(f, x, calls, gap = 0) {
  v <- x + 0
  invisible(gc())
  if (gap > 0) Sys.sleep(gap)
  t0 <- bench::hires_time()
  for (i in seq_len(calls)) f(v)
  (bench::hires_time() - t0) / calls
}
set.seed(3)
runs <- list()
for (gap in c(0, idle_gap)) {
  for (n in sizes) {
    calls <- max(1, round(1e6 / n))
    # The first vectors of a new size may cost the process memory it has
    # not held yet, whichever candidate meets them: untimed calls of each.
    warm <- runif(n, 1900, 2100)
    for (f in candidates) per_call(f, warm, calls)
    rm(warm)
    for (r in seq_len(n_runs)) {
      x <- runif(n, 1900, 2100)
      order <- if (r %% 2) names(candidates) else rev(names(candidates))
      times <- vapply(order, function(name) per_call(candidates[[name]], x, calls, gap), 0)
      runs[[length(runs) + 1]] <- data.frame(
        gap = gap, n = n, run = r, first = order[1],
        quarter_position = times[["quarter_position"]], copy_pass = times[["copy_pass"]]
      )
      rm(x)
    }
  }
}
write.csv(do.call(rbind, runs), out, row.names = FALSE)
