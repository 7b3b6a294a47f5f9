# quarter_position(x) against R's own copy, x + 0, on fresh inputs: at each
# n, ten runs, in each of which both are timed, in alternating order. Each
# call reads its own fresh copy of the run's input, so that neither reads
# an input that the other has just brought into the cache. Both copies are
# made first, then the garbage is collected, and in the second half the
# machine is left idle, long enough for a VM's host to take freed memory
# back (Linux reports free pages to it after two seconds). No collection
# is asked for between the two calls, so that the second does not get the
# memory of the first one's result. Below 1e6 elements a call's time is
# the mean of enough calls to last about a millisecond, so that the clock
# and the scheduler do not decide it. run.R runs this in a process of its
# own, whose allocator holds nothing from the other benchmarks; the runs go
# to the file named by the argument.
suppressPackageStartupMessages(library(plovenix))

out <- commandArgs(trailingOnly = TRUE)[1]
sizes <- c(1e4, 1e5, 1e6, 1e7, 1e8)
n_runs <- 10
idle_gap <- 2.5
candidates <- list(quarter_position = function(x) quarter_position(x),
                   copy_pass = function(x) x + 0)
per_call <- function(f, x, calls) {
  t0 <- bench::hires_time()
  for (i in seq_len(calls)) f(x)
  (bench::hires_time() - t0) / calls
}
set.seed(3)
runs <- list()
for (gap in c(0, idle_gap)) {
  for (n in sizes) {
    calls <- max(1, round(1e6 / n))
    # The first run of a new size may cost the process memory it has not
    # held yet, and would charge it to whichever call comes first in it:
    # run 0 is the same run, untimed.
    for (r in 0:n_runs) {
      x <- runif(n, 1900, 2100)
      inputs <- list(x + 0, x + 0)
      invisible(gc())
      if (gap > 0) Sys.sleep(gap)
      order <- if (r %% 2) names(candidates) else rev(names(candidates))
      times <- c(per_call(candidates[[order[1]]], inputs[[1]], calls),
                 per_call(candidates[[order[2]]], inputs[[2]], calls))
      names(times) <- order
      if (r > 0) runs[[length(runs) + 1]] <- data.frame(
        gap = gap, n = n, run = r, first = order[1],
        quarter_position = times[["quarter_position"]], copy_pass = times[["copy_pass"]]
      )
      rm(x, inputs)
    }
  }
}
write.csv(do.call(rbind, runs), out, row.names = FALSE)
