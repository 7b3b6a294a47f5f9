# Each call opens and closes Rcpp's random-number scope: R's state is read
# before the transform and written back after it, for calls that the entry
# rejects too.
rng_calls <- list(
  double = function() set_quarter_position(c(1.25, 2.5)),
  coerced = function() quarter_position(c(3L, 4L)),
  rejected = function() try(qtback_entry("a"), silent = TRUE)
)

test_that("a call with no .Random.seed creates one", {
  local_rng_state()
  for (name in names(rng_calls)) {
    suppressWarnings(rm(".Random.seed", envir = globalenv()))
    rng_calls[[name]]()
    expect_true(exists(".Random.seed", envir = globalenv(), inherits = FALSE),
                label = name)
  }
})

test_that("an existing seed and the random stream are left unchanged", {
  local_rng_state()
  set.seed(42)
  want <- runif(5)
  for (name in names(rng_calls)) {
    set.seed(42)
    seed <- .Random.seed
    rng_calls[[name]]()
    expect_identical(.Random.seed, seed, label = name)
    expect_identical(runif(5), want, label = name)
  }
})

test_that("the state is written back before a rejected call's error is raised", {
  local_rng_state()
  suppressWarnings(rm(".Random.seed", envir = globalenv()))
  seen <- NA
  tryCatch(
    withCallingHandlers(
      qtback_entry("a"),
      error = function(e) {
        seen <<- exists(".Random.seed", envir = globalenv(), inherits = FALSE)
      }
    ),
    error = function(e) NULL
  )
  expect_true(seen)
})

test_that("a handler's restore of the seed during a warning inside a call is kept", {
  # As base R keeps it: each call is compared with base R's coercion,
  # under a handler that puts back the seed saved before set.seed(2).
  local_rng_state()
  make_allocating <- getNativeSymbolInfo("make_allocating", altrep_fixtures())
  cases <- list(
    complex = function(f) f(c(2020.25 + 1i, 3 + 0i)),
    altrep_method = function(f) f(.Call(make_allocating, c(2020.25, 3), TRUE))
  )
  stream_after <- function(case, f) {
    set.seed(1)
    saved <- .Random.seed
    set.seed(2)
    withCallingHandlers(case(f), warning = function(w) {
      assign(".Random.seed", saved, envir = globalenv())
      invokeRestart("muffleWarning")
    })
    runif(1)
  }
  for (name in names(cases)) {
    # as.double() of a double vector reads nothing; `[` reads it.
    want <- stream_after(cases[[name]], function(x) as.double(x)[seq_along(x)])
    for (fn in c("quarter_position", "quarter_number")) {
      expect_identical(stream_after(cases[[name]], get(fn)), want,
                       label = paste(fn, name))
    }
  }
})

test_that("a malformed seed is met as base R meets it", {
  # Each call warns or fails as runif() does under the same seed, and then
  # gives its usual result, or leaves its argument as it was.
  local_rng_state()
  set.seed(1)
  valid <- .Random.seed
  with_na <- valid
  with_na[5] <- NA
  seeds <- list(
    character = function() assign(".Random.seed", as.character(valid), envir = globalenv()),
    double = function() assign(".Random.seed", as.double(valid), envir = globalenv()),
    na_kind = function() assign(".Random.seed", replace(valid, 1, NA), envir = globalenv()),
    na_element = function() assign(".Random.seed", with_na, envir = globalenv()),
    failing_binding = function() {
      makeActiveBinding(".Random.seed", function(value) stop("no seed here"), globalenv())
    },
    # Read as it was, and refusing the state written back after the call.
    read_only_binding = function() {
      makeActiveBinding(".Random.seed", function(value) {
        if (missing(value)) valid else stop("the seed is read-only")
      }, globalenv())
    }
  )
  conditions <- function(code) {
    warnings <- character()
    error <- tryCatch(
      withCallingHandlers(code, warning = function(w) {
        warnings <<- c(warnings, conditionMessage(w))
        invokeRestart("muffleWarning")
      }),
      error = function(e) e
    )
    list(warnings = warnings, error = if (inherits(error, "error")) error)
  }
  calls <- list(
    copy = function(x) quarter_position(x),
    in_place = function(x) set_quarter_position(x),
    rejected = function(x) qtback_entry(as.character(x))
  )
  for (seed in names(seeds)) {
    for (call in names(calls)) {
      label <- paste(call, "with a seed of", seed)
      suppressWarnings(rm(".Random.seed", envir = globalenv()))
      seeds[[seed]]()
      want <- conditions(runif(1))
      rm(".Random.seed", envir = globalenv())
      seeds[[seed]]()
      x <- c(2020.25, 2020.5)
      got <- conditions(res <- calls[[call]](x))
      expect_identical(got$warnings, want$warnings, label = label)
      if (!is.null(want$error)) {
        expect_identical(conditionMessage(got$error), conditionMessage(want$error), label = label)
        expect_identical(x, c(2020.25, 2020.5), label = label)
      } else if (call == "rejected") {
        expect_s3_class(got$error, "Rcpp::not_compatible")
      } else {
        expect_null(got$error, label = label)
        expect_identical(res, c(2, 3), label = label)
      }
      rm(".Random.seed", envir = globalenv())
    }
  }
})
