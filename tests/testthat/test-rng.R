# Only the in-place entry, set_quarter_position()'s, opens Rcpp's
# random-number scope: R's state is read before the transform and written
# back after it, for calls that it rejects too. The other entries neither
# read nor write .Random.seed.
scoped_calls <- list(
  in_place = function() set_quarter_position(c(1.25, 2.5)),
  coerced = function() suppressWarnings(set_quarter_position(c(3L, 4L))),
  rejected = function() try(qtback_entry("a"), silent = TRUE)
)
unscoped_calls <- list(
  copy = function() quarter_position(c(1.25, 2.5)),
  copy_coerced = function() quarter_position(c(3L, 4L)),
  numbers = function() quarter_number(c(1.25, 2.5)),
  numbers_coerced = function() quarter_number(c(3L, 4L)),
  numbers_form = function() quarter_number(c(1.25, 2.5), type = "year.quarter"),
  date = function() quarter_number(as.Date("2020-05-01")),
  date_form = function() quarter_number(as.Date("2020-05-01"), fiscal_start = 4),
  rejected_copy = function() {
    try(.Call(plovenix:::plovenix_rcpp_qtcopy, "a"), silent = TRUE)
  },
  rejected_numbers = function() {
    try(.Call(plovenix:::plovenix_rcpp_qtnumber, "a", 1e-5), silent = TRUE)
  }
)

test_that("a call with no .Random.seed creates one only where the scope opens", {
  local_rng_state()
  for (name in c(names(scoped_calls), names(unscoped_calls))) {
    suppressWarnings(rm(".Random.seed", envir = globalenv()))
    c(scoped_calls, unscoped_calls)[[name]]()
    expect_identical(exists(".Random.seed", envir = globalenv(), inherits = FALSE),
                     name %in% names(scoped_calls), label = name)
  }
})

test_that("an existing seed and the random stream are left unchanged", {
  # Outside the scope the seed is not even written back: the vector is the
  # one that was there, where PutRNGstate() allocates a new one before R 4.5.
  local_rng_state()
  set.seed(42)
  want <- runif(5)
  for (name in c(names(scoped_calls), names(unscoped_calls))) {
    set.seed(42)
    seed <- .Random.seed
    held <- address(.Random.seed)
    c(scoped_calls, unscoped_calls)[[name]]()
    expect_identical(.Random.seed, seed, label = name)
    if (name %in% names(unscoped_calls)) {
      expect_identical(address(.Random.seed), held, label = name)
    }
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
    for (fn in c("quarter_position", "set_quarter_position", "quarter_number")) {
      expect_identical(stream_after(cases[[name]], get(fn)), want,
                       label = paste(fn, name))
    }
  }
})

test_that("a malformed seed is met as base R meets it, or not read at all", {
  # Each call in the scope warns or fails as runif() does under the same
  # seed, and then gives its usual result, or leaves its argument as it
  # was; the other entries never read the seed.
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
    list(label = "in place", scoped = TRUE, call = function(x) set_quarter_position(x)),
    list(label = "rejected", scoped = TRUE, call = function(x) qtback_entry(as.character(x))),
    list(label = "copy", scoped = FALSE, call = function(x) quarter_position(x)),
    list(label = "numbers", scoped = FALSE,
         call = function(x) as.double(quarter_number(x))),
    list(label = "rejected copy", scoped = FALSE,
         call = function(x) .Call(plovenix:::plovenix_rcpp_qtcopy, as.character(x)))
  )
  for (seed in names(seeds)) {
    for (case in calls) {
      label <- paste(case$label, "with a seed of", seed)
      suppressWarnings(rm(".Random.seed", envir = globalenv()))
      seeds[[seed]]()
      want <- if (case$scoped) conditions(runif(1)) else list(warnings = character())
      rm(".Random.seed", envir = globalenv())
      seeds[[seed]]()
      x <- c(2020.25, 2020.5)
      got <- conditions(res <- case$call(x))
      expect_identical(got$warnings, want$warnings, label = label)
      if (!is.null(want$error)) {
        expect_identical(conditionMessage(got$error), conditionMessage(want$error), label = label)
        expect_identical(x, c(2020.25, 2020.5), label = label)
      } else if (startsWith(case$label, "rejected")) {
        expect_s3_class(got$error, "Rcpp::not_compatible")
      } else {
        expect_null(got$error, label = label)
        expect_identical(res, c(2, 3), label = label)
      }
      rm(".Random.seed", envir = globalenv())
    }
  }
})
