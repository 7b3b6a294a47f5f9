# quarter_position(x) against R's own copy, x + 0, and the copy floor (one
# allocation and a memcpy, compiled from reference.cpp by run.R, whose
# library is the first argument), on fresh inputs: at each n, twenty runs,
# in each of which all three are timed, in an order shuffled afresh for
# every run, so that nothing periodic in the machine (glibc trimming its
# heap every other run, say) falls on one candidate. Each call reads its
# own fresh copy of the run's input, so that none reads an input that
# another has just brought into the cache. The copies are made first, then
# the garbage is collected, and in the second half the machine is left
# idle, long enough for a VM's host to take freed memory back (Linux
# reports free pages to it after two seconds). Below 1e6 elements a call's
# time is the mean of enough calls to last about a millisecond. Beside
# each time, the minor page faults per call, from /proc/self/stat where
# there is one. run.R runs this in a process of its own, whose allocator
# holds nothing from the other benchmarks; the runs go to the file named
# by the second argument.
suppressPackageStartupMessages(library(plovenix))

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
# Minor faults of this process so far: field 10 of /proc/self/stat, counted
# after the name in parentheses, which may hold spaces.
minor_faults <- function() {
  stat <- tryCatch(readLines("/proc/self/stat", warn = FALSE), error = function(e) "")
  fields <- strsplit(sub("^.*\\) ", "", stat), " ")[[1]]
  if (length(fields) < 8) NA_real_ else as.numeric(fields[8])
}
per_call <- function(f, x, calls) {
  f0 <- minor_faults()
  t0 <- bench::hires_time()
  for (i in seq_len(calls)) f(x)
  t <- bench::hires_time() - t0
  c(time = t / calls, faults = (minor_faults() - f0) / calls)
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
      inputs <- lapply(candidates, function(f) x + 0)
      invisible(gc())
      if (gap > 0) Sys.sleep(gap)
      order <- sample(names(candidates))
      got <- lapply(order, function(name) per_call(candidates[[name]], inputs[[name]], calls))
      names(got) <- order
      if (r > 0) {
        row <- data.frame(gap = gap, n = n, run = r, order = paste(order, collapse = " "))
        for (name in names(candidates)) {
          row[[name]] <- got[[name]][["time"]]
          row[[paste0(name, "_faults")]] <- got[[name]][["faults"]]
        }
        runs[[length(runs) + 1]] <- row
      }
      rm(x, inputs)
    }
  }
}
write.csv(do.call(rbind, runs), out, row.names = FALSE)
