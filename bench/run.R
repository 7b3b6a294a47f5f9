# Benchmarks of plovenix against base R and against two floors: a plain
# vectorised in-place pass over the same vector (memory), and an empty .Call
# with the same random-number scope (per call). Run with `make bench`.
suppressPackageStartupMessages({
  library(plovenix)
  library(bench)
})

here <- if (dir.exists("bench")) "bench" else "."
out_dir <- file.path(here, "results")
dir.create(out_dir, showWarnings = FALSE)

# Compile the references with the best flags for this CPU: a floor should be
# as fast as the machine allows.
build <- file.path(tempdir(), "plovenix-bench")
dir.create(build, showWarnings = FALSE)
file.copy(file.path(here, "reference.cpp"), build, overwrite = TRUE)
rcpp_inc <- system.file("include", package = "Rcpp")
writeLines(sprintf("PKG_CPPFLAGS = -I'%s'", rcpp_inc), file.path(build, "Makevars"))
# A user Makevars is read after R's own flags, so its -O3 is the one used.
writeLines("CXXFLAGS = -O3 -march=native", file.path(build, "flags.mk"))
old <- setwd(build)
rc <- system2(file.path(R.home("bin"), "R"), c("CMD", "SHLIB", "reference.cpp"),
              stdout = FALSE, env = paste0("R_MAKEVARS_USER=", file.path(build, "flags.mk")))
setwd(old)
stopifnot(rc == 0)
ref <- dyn.load(file.path(build, paste0("reference", .Platform$dynlib.ext)))
plain_pass <- getNativeSymbolInfo("plain_pass", ref)
empty_scope <- getNativeSymbolInfo("empty_scope", ref)
entry <- getNativeSymbolInfo("plovenix_rcpp_qtback", "plovenix")

candidates <- list(
  set_quarter_position = function(x) set_quarter_position(x),
  quarter_position = function(x) quarter_position(x),
  base_floor = function(x) 4 * (x - floor(x)) + 1,
  base_mod = function(x) 4 * (x %% 1) + 1,
  plain_pass = function(x) .Call(plain_pass, x)
)

# 1. Every candidate agrees with base R on one mixed input.
set.seed(1)
mixed <- c(runif(997, -3000, 3000), 0, 0.25, 0.5, 0.75, -0.25, 1.1, NA, NaN,
           Inf, -Inf, round(runif(1000, 1900, 2100) * 4) / 4)
want <- 4 * (mixed - floor(mixed)) + 1
stopifnot(
  identical(set_quarter_position(mixed + 0), want),
  identical(quarter_position(mixed), want),
  identical(.Call(entry, mixed + 0), want),
  all.equal(4 * (mixed %% 1) + 1, want),
  # The floor does no rounding: it only has to touch the same memory.
  identical(.Call(plain_pass, mixed + 0), mixed * 4 + 1)
)
cat("All candidates agree on a mixed input of", length(mixed), "values.\n\n")

# 2. Median times and allocations over n.
sizes <- c(1, 1e2, 1e4, 1e5, 1e6, 1e7)
timings <- bench::press(
  n = sizes,
  {
    x <- runif(n, 1900, 2100)
    bench::mark(
      set_quarter_position = candidates$set_quarter_position(x),
      quarter_position = candidates$quarter_position(x),
      base_floor = candidates$base_floor(x),
      base_mod = candidates$base_mod(x),
      plain_pass = candidates$plain_pass(x),
      check = FALSE, min_time = 0.5, max_iterations = 1e5,
      filter_gc = FALSE
    )
  }
)
tab <- data.frame(
  n = timings$n,
  expression = as.character(timings$expression),
  median = format(timings$median),
  ns_per_element = round(as.numeric(timings$median) * 1e9 / timings$n, 3),
  mem_alloc = format(timings$mem_alloc),
  stringsAsFactors = FALSE
)
floor_ns <- ave(ifelse(tab$expression == "plain_pass", tab$ns_per_element, NA),
                tab$n, FUN = function(v) max(v, na.rm = TRUE))
tab$vs_plain_pass <- round(tab$ns_per_element / floor_ns, 2)
print(tab, row.names = FALSE)
write.csv(tab, file.path(out_dir, "timings.csv"), row.names = FALSE)

# 3. The targets, as medians of ratios: each round times both candidates
#    back to back, in alternating order, on the same vector.
ratio <- function(a, b, x, rounds, calls) {
  run <- function(f) {
    t0 <- bench::hires_time()
    for (i in seq_len(calls)) f(x)
    bench::hires_time() - t0
  }
  r <- vapply(seq_len(rounds), function(i) {
    if (i %% 2) {
      ta <- run(a); tb <- run(b)
    } else {
      tb <- run(b); ta <- run(a)
    }
    ta / tb
  }, 0)
  stats::median(r)
}
per_call <- list(
  set_quarter_position = candidates$set_quarter_position,
  entry = function(x) .Call(entry, x),
  empty_scope = function(x) .Call(empty_scope, x)
)
x1 <- 2020.25
x5 <- runif(1e5, 1900, 2100)
x6 <- runif(1e6, 1900, 2100)
x7 <- runif(1e7, 1900, 2100)
targets <- data.frame(
  target = c(
    "n = 1e7: set_quarter_position / plain pass (<= 1.1)",
    "n = 1e5: set_quarter_position / plain pass (<= 1.5)",
    "n = 1e6: base R formula / set_quarter_position (>= 20)",
    "n = 1: set_quarter_position / empty .Call with RNG scope (<= 1.2)",
    "n = 1: .Call of the entry / empty .Call with RNG scope"
  ),
  ratio = c(
    ratio(candidates$set_quarter_position, candidates$plain_pass, x7, 41, 5),
    ratio(candidates$set_quarter_position, candidates$plain_pass, x5, 201, 50),
    ratio(candidates$base_floor, candidates$set_quarter_position, x6, 41, 3),
    ratio(per_call$set_quarter_position, per_call$empty_scope, x1, 201, 2000),
    ratio(per_call$entry, per_call$empty_scope, x1, 201, 2000)
  )
)
targets$ratio <- round(targets$ratio, 3)
cat("\nTargets (medians of interleaved ratios):\n")
print(targets, row.names = FALSE)
write.csv(targets, file.path(out_dir, "targets.csv"), row.names = FALSE)

# 4. Nanoseconds per element against n, log-log.
png(file.path(out_dir, "ns-per-element.png"), width = 800, height = 560,
    type = "cairo")
exprs <- unique(tab$expression)
cols <- c("#1b9e77", "#d95f02", "#7570b3", "#e7298a", "#666666")
plot(NULL, xlim = range(sizes), ylim = range(tab$ns_per_element), log = "xy",
     xlab = "n (elements)", ylab = "median ns per element",
     main = "plovenix: time per element")
for (i in seq_along(exprs)) {
  s <- tab[tab$expression == exprs[i], ]
  lines(s$n, s$ns_per_element, type = "b", pch = 19, col = cols[i], lwd = 2)
}
legend("topright", legend = exprs, col = cols, lwd = 2, pch = 19, bty = "n")
invisible(dev.off())

cpu <- tryCatch({
  info <- readLines("/proc/cpuinfo")
  sub(".*: ", "", grep("^model name", info, value = TRUE)[1])
}, error = function(e) Sys.info()[["machine"]])
cat("\nCPU:", cpu, "| R", format(getRversion()), "| results in", out_dir, "\n")
