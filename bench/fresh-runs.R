# quarter_position(x) against R's own copy, x + 0, and the copy floor (one
# allocation and a memcpy, compiled from reference.cpp by run.R, whose
# library is the first argument), on fresh inputs: at each n, twenty runs,
# in each of which all three are timed, in an order shuffled afresh for
# every run (interleave.R). Each candidate reads its own fresh copy of the
# run's input, so that none reads an input that another has just brought
# into the cache. The copies are made first, then the garbage is collected
# before each sample, and in the second half the machine is left idle
# before each run, long enough for a VM's host to take freed memory back
# (Linux reports free pages to it after two seconds). Below 1e6 elements a
# call's time is the mean of enough calls to last about a millisecond.
# Beside each time, the minor page faults per call. run.R runs this in a
# process of its own, whose allocator holds nothing from the other
# benchmarks; the runs go to the file named by the second argument.
suppressPackageStartupMessages(library(plovenix))

here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "interleave.R"))
args <- commandArgs(trailingOnly = TRUE)
ref <- dyn.load(args[1])
copy_floor <- getNativeSymbolInfo("copy_floor", ref)
out <- args[2]
sizes <- c(1e4, 1e5, 1e6, 1e7, 1e8)
n_runs <- 20
idle_gap <- 2.5
candidates <- list(quarter_position = function(x) quarter_position(x),
                   copy_pass = function(x) x + 0,
                   copy_floor = function(x) .Call(copy_floor, x))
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
      inputs <- lapply(candidates, function(f) x + 0)
      got <- interleave(candidates, 1, function(name) rep(list(inputs[[name]]), calls),
                        idle = gap)
      if (r > 0) {
        row <- data.frame(gap = gap, n = n, run = r)
        for (name in names(candidates)) {
          row[[name]] <- got$seconds[1, name]
          row[[paste0(name, "_faults")]] <- got$faults[1, name]
        }
        runs[[length(runs) + 1]] <- row
      }
      rm(x, inputs)
    }
  }
}
write.csv(do.call(rbind, runs), out, row.names = FALSE)
