# R errors raised inside a call (by GetRNGstate or PutRNGstate, in
# set_quarter_position()'s scope, the coercion or an allocation) reach R
# as R's own errors, keep no memory, and leave everything the caller holds
# as it was.

lock_seed <- function() {
  set.seed(1)
  lockBinding(".Random.seed", globalenv())
  function() unlockBinding(".Random.seed", globalenv())
}

# Evaluates `code` with each warning raised as an R error where it occurs.
as_error <- function(code) {
  withCallingHandlers(code, warning = function(w) stop(conditionMessage(w), call. = FALSE))
}

# What base R does that fails as the package's call does.
write_seed <- function() assign(".Random.seed", .Random.seed, envir = globalenv())

# Each arranges for R to fail inside the call and returns how to undo it;
# `base` fails in base R under the same arrangement, with the message that
# the call must give; `calls` is how many the memory test makes by default.
host_failures <- list(
  list(label = "locked seed, integer coerced", calls = 4,
       call = function() set_quarter_position(1:1e5 + 0L),
       arrange = lock_seed, base = write_seed),
  list(label = "locked seed, double in place", calls = 2e3,
       call = function() set_quarter_position(c(2020.25, 2020.5)),
       arrange = lock_seed, base = write_seed),
  list(label = "locked seed, rejected argument", calls = 1e4,
       call = function() qtback_entry("a"),
       arrange = lock_seed, base = write_seed),
  # As options(warn = 2) does outside testthat, whose own handler takes the
  # warning first (see the child session's test for warn = 2 itself).
  list(label = "warning turned into an error", calls = 1e3,
       call = function() as_error(quarter_position(c(1.5 + 2i, 3 + 0i))),
       arrange = function() function() NULL,
       base = function() as_error(as.double(c(1.5 + 2i, 3 + 0i)))),
  list(label = "malformed seed", calls = 2e3,
       call = function() set_quarter_position(c(7L, 12L)),
       arrange = function() {
         assign(".Random.seed", c(10403L, 1:3), envir = globalenv())
         function() rm(".Random.seed", envir = globalenv())
       },
       base = function() runif(1))
)

with_failure <- function(case, code) {
  undo <- case$arrange()
  on.exit(undo())
  code
}

test_that("a host error inside a call is an R error with R's own message", {
  local_rng_state()
  for (case in host_failures) {
    with_failure(case, {
      want <- conditionMessage(tryCatch(case$base(), error = identity))
      expect_error(case$call(), want, fixed = TRUE, label = case$label)
    })
    # The session works normally afterwards.
    set.seed(3)
    expect_same_bits(quarter_position(c(2020.25, 2020.5)), c(2, 3))
    got <- runif(1)
    set.seed(3)
    expect_identical(got, runif(1), label = case$label)
  }
})

# Memory in MB that n calls of f() keep, beyond what n plain R errors keep:
# the R heap after a full collection, and the process's resident size. Both
# are run once first, so that the heap and malloc settle; then the pair is
# measured twice and the least of each figure kept, as a leak grows
# by the same amount every time and allocator noise does not.
kept_beyond_plain_errors <- function(f, n) {
  rss_mb <- function() {
    as.numeric(strsplit(readLines("/proc/self/statm"), " ")[[1]][2]) * 4096 / 2^20
  }
  # The heap exactly, from its cell counts: gc() rounds its figures in MB
  # up to 0.1. A cons cell takes 56 bytes on a 64-bit build, a vector cell 8.
  heap_mb <- function() sum(gc(full = TRUE)[, 1] * c(56, 8)) / 2^20
  memory <- function() c(heap = heap_mb(), rss = rss_mb())
  plain <- function() stop("plain")
  run <- function(g) for (i in seq_len(n)) tryCatch(g(), error = identity)
  run(f)
  run(plain)
  kept <- NULL
  before <- memory()
  for (i in 1:2) {
    run(f)
    after_f <- memory()
    run(plain)
    after_plain <- memory()
    kept <- rbind(kept, (after_f - before) - (after_plain - after_f))
    before <- after_plain
  }
  apply(kept, 2, min)
}

# Calls and thresholds are scaled together, so that the same leak per call
# fails at any scale: the default suite makes a fifth of the calls counted
# here, `make memory` (PLOVENIX_MEMORY_SCALE=10) ten times them, where
# noise weighs less.
memory_scale <- function() as.numeric(Sys.getenv("PLOVENIX_MEMORY_SCALE", "0.2"))

test_that("failed calls keep no memory", {
  skip_if_not(file.exists("/proc/self/statm"), "needs Linux's /proc")
  skip_if(nzchar(Sys.getenv("PLOVENIX_INSTRUMENTED")),
          "sanitizer and valgrind runs hold freed memory on purpose")
  local_rng_state()
  scale <- memory_scale()
  # A leak would keep the coerced result of every call (800 KB for 1e5
  # integers), or about 250 bytes of C++ exception in flight: 2.5 MB or more
  # over the counts of the cases that leaked, of which malloc may place half
  # in memory it already holds.
  for (case in host_failures) {
    calls <- ceiling(case$calls * scale)
    kept <- with_failure(case, kept_beyond_plain_errors(case$call, calls))
    expect_lt(kept[["heap"]], 0.5 * scale, label = paste(case$label, "heap"))
    expect_lt(kept[["rss"]], 0.5 * scale, label = paste(case$label, "rss"))
  }
  rejected <- kept_beyond_plain_errors(function() qtback_entry("a"), 1e4 * scale)
  expect_lt(rejected[["heap"]], 0.5 * scale)
  expect_lt(rejected[["rss"]], 0.5 * scale)
})

test_that("a jump out of the condition's building keeps no memory", {
  # A sys.calls() that warns, met by an exiting handler or by a restart
  # set up around the call: a jump that is no error. Where it left a C++
  # handler that was still running, the exception it handled was never
  # freed. In a child session, as testthat itself needs R's own sys.calls().
  skip_on_cran()
  skip_if_not(file.exists("/proc/self/statm"), "needs Linux's /proc")
  skip_if(nzchar(Sys.getenv("PLOVENIX_INSTRUMENTED")),
          "sanitizer and valgrind runs hold freed memory on purpose")
  scale <- memory_scale()
  out <- run_in_child(c(
    paste("kept_beyond_plain_errors <-", paste(deparse(kept_beyond_plain_errors), collapse = "\n")),
    "entry <- plovenix:::plovenix_rcpp_qtcopy",
    "unlockBinding('sys.calls', baseenv())",
    "calls <- sys.calls",
    "assign('sys.calls', function() { warning('probe'); calls() }, baseenv())",
    "jumps <- list(",
    "  exiting = function() tryCatch(.Call(entry, 'a'), warning = identity),",
    "  restart = function() withRestarts(",
    "    withCallingHandlers(.Call(entry, 'a'), warning = function(w) invokeRestart('skip')),",
    "    skip = function() NULL))",
    sprintf("for (jump in names(jumps)) {
      kept <- kept_beyond_plain_errors(jumps[[jump]], %d)
      cat(jump, kept[['heap']], kept[['rss']], '\\n')
    }", as.integer(2e4 * scale))
  ))
  for (jump in c("exiting", "restart")) {
    line <- grep(paste0("^", jump, " "), out, value = TRUE)
    expect_length(line, 1)
    kept <- as.numeric(strsplit(line, " ")[[1]][2:3])
    expect_true(all(kept < 0.5 * scale), label = paste(jump, paste(out, collapse = "\n")))
  }
})

test_that("an in-place call that ends with an R error leaves its argument as it was", {
  local_rng_state()
  payload <- c(2020.25, 2020.5, 2020.75)
  cases <- list(
    list(label = "locked seed", arrange = lock_seed,
         make = function() c(2020.25, 2020.5, 2020.75)),
    list(label = "locked seed, R's wrapper", arrange = lock_seed,
         make = function() .Internal(wrap_meta(payload + 0, 1L, 1L))),
    list(label = "locked seed, wrapper of a shared payload", arrange = lock_seed,
         make = function() .Internal(wrap_meta(payload, 1L, 1L)))
  )
  for (case in cases) {
    x <- case$make()
    twin <- case$make()
    err <- with_failure(case, tryCatch(set_quarter_position(x), error = identity))
    expect_s3_class(err, "error")
    expect_untouched(x, twin, label = case$label)
    expect_identical(payload, c(2020.25, 2020.5, 2020.75), label = case$label)
    # A retry after the error applies the transform once.
    retry <- suppressWarnings(set_quarter_position(x))
    expect_identical(retry[1:3], c(2, 3, 4), label = case$label)
  }
})

test_that("a locked global environment, or warn = 2, changes nothing", {
  # Neither can be arranged inside testthat: the environment stays locked,
  # and testthat's own handler takes warnings before warn = 2 sees them.
  skip_on_cran()
  out <- run_in_child(c(
    "x <- c(2020.25, 2020.5)",
    "z <- c(2020.25 + 1i, 2020.5 + 0i)",
    "err <- NULL",  # no binding can be added once the environment is locked
    "options(warn = 2)",
    "err <- tryCatch(set_quarter_position(z), error = conditionMessage)",
    "cat('warn:', err, '\\n')",
    "cat('kept z:', identical(z, c(2020.25 + 1i, 2020.5 + 0i)), '\\n')",
    "options(warn = 0)",
    "lockEnvironment(globalenv())",
    "err <- tryCatch(set_quarter_position(x), error = conditionMessage)",
    "cat('locked:', err, '\\n')",
    "cat('kept x:', identical(x, c(2020.25, 2020.5)), '\\n')"
  ))
  expect_match(out, "^warn: \\(converted from warning\\) imaginary parts discarded",
               all = FALSE)
  expect_match(out, "^locked: cannot add bindings? to a locked environment",
               all = FALSE)
  expect_true(all(c("kept z: TRUE ", "kept x: TRUE ") %in% out),
              label = paste(out, collapse = "\n"))
})

test_that("a child session that hangs fails its test instead of waiting", {
  skip_on_cran()
  expect_error(run_in_child("Sys.sleep(60)", timeout = 1), "did not finish within 1 s")
})

test_that("an allocation that fails inside a call changes nothing", {
  # A child session whose vector heap may never grow past 400 MB: a copy of
  # big payloads does not fit, whatever this session's heap holds.
  skip_on_cran()
  out <- run_in_child(c(
    "p <- rep_len(c(2020.25, 2020.5, 2020.75), 2.5e7)",  # 200 MB
    "x <- .Internal(wrap_meta(p, 1L, 1L))",  # shares p: a write copies it
    "i <- rep_len(c(7L, 12L), 2.5e7)",  # 100 MB; its doubles need 200
    "base <- function(e) conditionMessage(tryCatch(e, error = identity))",
    "cat('copy:', identical(base(set_quarter_position(x)), base(p + 0)), '\\n')",
    "kept <- c(2020.25, 2020.5, 2020.75)",
    "cat('kept:', identical(x[1:3], kept), identical(p[1:3], kept), '\\n')",
    "cat('coerce:', identical(base(quarter_position(i)), base(as.double(i))), '\\n')",
    "s <- 1:1e12",  # a compact sequence whose 8 TB copy cannot be had
    "cat('huge:', identical(base(quarter_position(s)), base(double(1e12))), '\\n')",
    "cat('retry:', identical(set_quarter_position(c(2020.25, 2020.5)), c(2, 3)), '\\n')"
  ), env = "R_MAX_VSIZE=400Mb")
  label <- paste(out, collapse = "\n")
  want <- c("copy: TRUE ", "kept: TRUE TRUE ", "coerce: TRUE ", "huge: TRUE ",
            "retry: TRUE ")
  expect_true(all(want %in% out), label = label)
})

test_that("a failing sys.calls() and a locked seed keep nothing", {
  # The scope closes before the condition is built, so the locked seed's
  # error ends the call first. In a child session, as testthat itself needs
  # R's own sys.calls().
  out <- run_in_child(c(
    "unlockBinding('sys.calls', baseenv())",
    "assign('sys.calls', function() stop('no calls'), baseenv())",
    "set.seed(1)",
    "lockBinding('.Random.seed', globalenv())",
    "entry <- plovenix:::plovenix_rcpp_qtback",
    "calls <- function(n) {",
    "  for (i in seq_len(n)) err <<- tryCatch(.Call(entry, 'a'), error = identity)",
    "}",
    "cells <- function() gc(full = TRUE)[1, 1]",
    "calls(100)",
    "before <- cells()",
    "calls(2000)",
    "cat('error:', conditionMessage(err), '\\n')",
    "cat('cells kept per call:', (cells() - before) / 2000, '\\n')"
  ))
  expect_match(out, "^error: cannot change value of locked binding for '.Random.seed'",
               all = FALSE)
  kept <- as.numeric(sub(".*: ", "", grep("^cells kept", out, value = TRUE)))
  expect_lt(kept, 0.5)
})
