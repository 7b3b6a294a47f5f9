# The fixed cost of a quarter_position() call: what one call of one value
# costs over `x + 0` of one value, the median of rounds that time 2000
# calls of each, in A-B-B-A order (interleave.R). Most of it is the
# random-number scope that every call opens and closes. Prints one row of a
# markdown table; tools/bench-allocations.sh runs it on every R that CI
# checks, and run.R sources it for the bound of its copy's target.
suppressPackageStartupMessages(library(plovenix))
here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "interleave.R"))
calls <- 2000
rounds <- 201
x <- 2020.25 + 0
fns <- list(qp = function(x) quarter_position(x), copy = function(x) x + 0)
invisible(interleave(fns, 1, same_input(x, calls)))
s <- interleave(fns, rounds, same_input(x, calls))$seconds
extra <- s[, "qp"] - s[, "copy"]
cat(sprintf("| R %s | %.1f µs |\n", format(getRversion()), stats::median(extra) * 1e6))
