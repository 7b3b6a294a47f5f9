# How every script in bench/ times its candidates, and what they share:
# the machine's description, the compiled floors and the writer of the
# figures between a document's markers. Sourced, after `here` is set to
# the directory of bench/, by each script.
#
# Candidates take turns: two in A-B-B-A order over the rounds (AB, BA, BA,
# AB, ...), so that neither goes second in every other round; more in an
# order shuffled afresh for each round, so that a slow spell of the
# machine, or anything periodic in it (glibc trimming its heap every other
# run), falls on all of them alike. The garbage is collected before each
# sample, so that none pays for a collection that another's results set
# off, and each result goes to memory that was freed, not to pages that
# the same candidate has just written, as repeated calls in one
# bench::mark() do.

# Minor page faults of this process so far: field 10 of /proc/self/stat,
# counted after the name in parentheses, which may hold spaces; NA where
# there is none (a chroot without /proc, another system).
minor_faults <- function() {
  stat <- if (file.exists("/proc/self/stat")) readLines("/proc/self/stat", warn = FALSE) else ""
  fields <- strsplit(sub("^.*\\) ", "", stat), " ")[[1]]
  if (length(fields) < 8) NA_real_ else as.numeric(fields[8])
}

# One sample: seconds and minor faults per call of `f`, called once on each
# element of the list `inputs`.
time_calls <- function(f, inputs) {
  f0 <- minor_faults()
  t0 <- bench::hires_time()
  for (v in inputs) f(v)
  t <- bench::hires_time() - t0
  c(seconds = t / length(inputs), faults = (minor_faults() - f0) / length(inputs))
}

# The order of the candidates `names` in round `i`.
round_order <- function(i, names) {
  if (length(names) != 2L) return(sample(names))
  if (i %% 4L %in% c(0L, 1L)) names else rev(names)
}

# `rounds` samples of each of the functions `fns`, in turn. `inputs(name)`
# makes the list of inputs of one sample of candidate `name` (fresh copies,
# or one vector repeated), before the collection and untimed. Where `idle`
# is more than 0, the machine is left idle for as many seconds after the
# first collection of each round. Returns the seconds and the faults per
# call, each a matrix of a row per round and a column per candidate.
interleave <- function(fns, rounds, inputs, idle = 0) {
  seconds <- faults <- matrix(NA_real_, rounds, length(fns),
                              dimnames = list(NULL, names(fns)))
  for (i in seq_len(rounds)) {
    for (name in round_order(i, names(fns))) {
      args <- inputs(name)
      invisible(gc())
      if (idle > 0 && all(is.na(seconds[i, ]))) Sys.sleep(idle)
      got <- time_calls(fns[[name]], args)
      seconds[i, name] <- got[["seconds"]]
      faults[i, name] <- got[["faults"]]
    }
  }
  list(seconds = seconds, faults = faults)
}

# The inputs of a sample: `calls` times the vector `x` itself, for calls
# that do not change their argument, or fresh copies of it.
same_input <- function(x, calls) function(name) rep(list(x), calls)
fresh_inputs <- function(x, calls) function(name) lapply(seq_len(calls), function(i) x + 0)

# The median over rounds of the ratio of each candidate's time to that of
# `against`, and the median times, of the functions `fns` on `inputs`.
interleaved_medians <- function(fns, rounds, inputs, against = names(fns)[[2L]]) {
  s <- interleave(fns, rounds, inputs)$seconds
  list(median = apply(s, 2, stats::median),
       ratio = apply(s / s[, against], 2, stats::median))
}

# The median over rounds of a's time over b's.
median_ratio <- function(a, b, rounds, inputs) {
  interleaved_medians(list(a = a, b = b), rounds, inputs, "b")$ratio[["a"]]
}

# The kernel's path, as the package reports the one it chose.
kernel_path <- function() {
  sprintf("takes its %s path", .Call(getNativeSymbolInfo("plovenix_kernel_path", "plovenix")))
}

# The machine, the R release and the kernel's path, for a document.
machine <- function() {
  model <- tryCatch({
    info <- readLines("/proc/cpuinfo")
    sprintf("%s, %d cores", sub(".*: ", "", grep("^model name", info, value = TRUE)[1]),
            parallel::detectCores())
  }, error = function(e) Sys.info()[["machine"]])
  sprintf("%s, R %s, where the kernel %s", model, format(getRversion()), kernel_path())
}

# The floors of reference.cpp, compiled with the best flags for this CPU,
# as a floor should be as fast as the machine allows: the loaded library.
reference_floors <- function() {
  build <- file.path(tempdir(), "plovenix-bench")
  dir.create(build, showWarnings = FALSE)
  file.copy(file.path(here, "reference.cpp"), build, overwrite = TRUE)
  rcpp_inc <- system.file("include", package = "Rcpp")
  writeLines(sprintf("PKG_CPPFLAGS = -I'%s'", rcpp_inc), file.path(build, "Makevars"))
  # A user Makevars is read after R's own flags, so its -O3 is the one used.
  writeLines("CXXFLAGS = -O3 -march=native", file.path(build, "flags.mk"))
  old <- setwd(build)
  on.exit(setwd(old))
  rc <- system2(file.path(R.home("bin"), "R"), c("CMD", "SHLIB", "reference.cpp"),
                stdout = FALSE, env = paste0("R_MAKEVARS_USER=", file.path(build, "flags.mk")))
  stopifnot(rc == 0)
  dyn.load(file.path(build, paste0("reference", .Platform$dynlib.ext)))
}

# "met" or "missed": whether `measured` is at most (or at least) `bound`;
# "" where there is no bound.
verdict <- function(measured, bound, at_most = TRUE) {
  ok <- ifelse(at_most, measured <= bound, measured >= bound)
  ifelse(is.na(ok), "", ifelse(ok, "met", "missed"))
}

md_row <- function(...) paste0("| ", paste(c(...), collapse = " | "), " |")
size_label <- function(n) if (n == 1) "1" else sprintf("1e%d", round(log10(n)))
fmt_time <- function(t) format(bench::as_bench_time(t))

# Replaces what lies between the markers `from` and `to` of a file.
put_between <- function(path, from, to, lines) {
  text <- readLines(path)
  i <- grep(from, text)
  j <- grep(to, text)
  stopifnot(length(i) == 1, length(j) == 1, i < j)
  writeLines(c(text[seq_len(i - 1)], lines, text[-seq_len(j)]), path)
}
