# Runs the code of every vignette (knitted) and of every help page's
# examples with plot.ts() watched, and fails a file in which a figure goes
# to plot.ts() with two series: plot(time(x), y) with a series x draws the
# two against each other, labelled with the years, not the steps of y over
# time. The watch is an S3 method found before stats' own, in the
# environment the code runs in, so it sees every call that dispatches
# there, whatever the code looks like. Ends with "N passed, N failed": one
# per file.
# Usage: Rscript tools/site-figures.R VIGNETTE_DIR MAN_DIR
dirs <- commandArgs(trailingOnly = TRUE)
vignettes <- list.files(dirs[1], "\\.Rmd$", full.names = TRUE)
rds <- list.files(dirs[2], "\\.Rd$", full.names = TRUE)

watched_env <- function(seen) {
  env <- new.env(parent = globalenv())
  plot_ts <- getS3method("plot", "ts")
  env$plot.ts <- function(x, y = NULL, ...) {
    if (!is.null(y)) {
      call <- paste(deparse(sys.call()), collapse = " ")
      seen$calls <- c(seen$calls, substr(call, 1, 200))
    }
    plot_ts(x, y, ...)
  }
  env
}

run_vignette <- function(path, env, dir) {
  knitr::opts_chunk$set(fig.path = file.path(dir, "figure-"))
  knitr::knit(normalizePath(path), output = file.path(dir, "out.md"), envir = env, quiet = TRUE)
}

run_examples <- function(path, env, dir) {
  code <- file.path(dir, "examples.R")
  tools::Rd2ex(path, code, commentDontrun = TRUE)
  if (!file.exists(code)) return(invisible())
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  eval(quote(library(plovenix)), env)
  sys.source(code, envir = env)
}

passed <- 0L
failed <- 0L
for (f in c(vignettes, rds)) {
  seen <- new.env()
  dir <- tempfile("figures-")
  dir.create(dir)
  run <- if (grepl("\\.Rmd$", f)) run_vignette else run_examples
  problem <- tryCatch({
    # what the code prints and warns is the page's business, not this check's
    utils::capture.output(utils::capture.output(
      suppressWarnings(suppressMessages(run(f, watched_env(seen), dir))),
      type = "message"
    ))
    NULL
  }, error = function(e) paste("its code fails:", conditionMessage(e)))
  if (length(seen$calls)) {
    problem <- c(problem, paste(
      "a figure drawn by plot.ts() from two series, which plots one against the other:",
      seen$calls
    ))
  }
  unlink(dir, recursive = TRUE)
  if (length(problem)) {
    failed <- failed + 1L
    cat(sprintf("FAIL %s: %s\n", f, problem), sep = "")
  } else {
    passed <- passed + 1L
  }
}
cat(sprintf("%d passed, %d failed\n", passed, failed))
quit(status = failed > 0)
