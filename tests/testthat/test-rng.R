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
