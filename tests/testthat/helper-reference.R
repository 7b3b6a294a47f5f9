# The base R formula that the compiled transform must match bit for bit.
base_quarter <- function(x) 4 * (x - floor(x)) + 1

# identical() takes every NaN, of either sign and any payload, for NA; these
# compare the bytes of the values, and everything else as identical() does.
same_bits <- function(got, want) {
  is.double(got) && is.double(want) &&
    identical(writeBin(as.vector(unclass(got)), raw()),
              writeBin(as.vector(unclass(want)), raw())) &&
    identical(got, want, num.eq = FALSE, single.NA = FALSE)
}
expect_same_bits <- function(got, want, label = NULL) {
  expect_true(same_bits(got, want), label = label)
}

# Doubles of every kind the transform must keep apart: R's NA, NaN of both
# signs and with payloads, signed zeros, infinities and subnormals.
special_doubles <- function() {
  bytes <- c(0xa2, 7, 0, 0, 0, 0, 0xf0, 0x7f,  # NA_real_
             0, 0, 0, 0, 0, 0, 0xf8, 0x7f,     # NaN
             0, 0, 0, 0, 0, 0, 0xf8, 0xff,     # negative NaN
             1, 0, 0, 0, 0, 0, 0xf8, 0xff,     # negative NaN with a payload
             0x5a, 0, 0, 0, 0, 0, 0xf8, 0x7f,  # NaN with a payload
             1, 0, 0, 0, 0, 0, 0xf0, 0x7f)     # signalling NaN
  c(readBin(as.raw(bytes), "double", n = 6), 0, -0, Inf, -Inf,
    5e-324, -5e-324, 0.9999999999999999, -0.9999999999999999, 1e300)
}

# Memory address of an R object, to tell "the same object" from "an equal
# copy".
address <- function(x) {
  sub(" .*", "", utils::capture.output(.Internal(inspect(x, 0L)))[[1]])
}

# Saves the global random-number state and restores it when `env` ends.
local_rng_state <- function(env = parent.frame()) {
  had_seed <- exists(".Random.seed", envir = globalenv(), inherits = FALSE)
  seed <- if (had_seed) get(".Random.seed", envir = globalenv())
  withr::defer(
    {
      if (exists(".Random.seed", envir = globalenv(), inherits = FALSE) &&
          bindingIsLocked(".Random.seed", globalenv())) {
        unlockBinding(".Random.seed", globalenv())
      }
      if (had_seed) {
        assign(".Random.seed", seed, envir = globalenv())
      } else if (exists(".Random.seed", envir = globalenv(), inherits = FALSE)) {
        rm(".Random.seed", envir = globalenv())
      }
    },
    envir = env
  )
}

# The in-place native entry as a caller of .Call reaches it, without the R
# function's checks.
qtback_entry <- function(x) .Call(plovenix:::plovenix_rcpp_qtback, x)

# What R promises of a vector that was left untouched: its values, its
# attributes, and what sum(), sort(), anyNA(), is.unsorted() and a
# serialize round trip give. Not the serialized bytes of an ALTREP
# wrapper's claims, which R 4.6 itself changes when it reads one. `twin` is
# made the same way as `x` and read by nothing before: the reference.
expect_untouched <- function(x, twin, label) {
  seen <- function(v) {
    try_ <- function(expr) tryCatch(suppressWarnings(expr), error = conditionMessage)
    list(
      values = .subset(v, seq_along(v)),
      attributes = attributes(v),
      sum = try_(sum(v)),
      sort = try_(sort(v, na.last = TRUE)),
      any_na = anyNA(v),
      unsorted = try_(is.unsorted(v)),
      round_trip = unserialize(serialize(v, NULL))
    )
  }
  got <- seen(x)
  want <- seen(twin)
  # Bit for bit, NaN payloads included; only the first values are shown, as
  # a diff of millions would take minutes.
  for (what in names(got)) {
    if (identical(got[[what]], want[[what]], num.eq = FALSE, single.NA = FALSE)) {
      succeed()
    } else {
      fail(sprintf("%s: %s is %s, not %s", label, what,
                   deparse1(utils::head(got[[what]], 5)),
                   deparse1(utils::head(want[[what]], 5))))
    }
  }
}

# Runs a command that the tests start, as system2() does with its output
# kept; one that has not finished after `timeout` seconds is stopped and
# is an error, so that a hung child fails its test instead of the suite
# waiting for it.
run_child <- function(command, args, env = character(), timeout = 300) {
  out <- suppressWarnings(system2(command, args, stdout = TRUE, stderr = TRUE,
                                  env = env, timeout = timeout))
  if (identical(attr(out, "status"), 124L)) {
    stop(sprintf("%s %s did not finish within %d s", basename(command),
                 paste(args, collapse = " "), timeout), call. = FALSE)
  }
  out
}

# Runs R code in a child R session with this session's plovenix, and
# returns what it printed: for what cannot be arranged in this session.
run_in_child <- function(code, env = character(), timeout = 300) {
  script <- withr::local_tempfile(fileext = ".R")
  libs <- c(dirname(find.package("plovenix")), .libPaths())
  writeLines(c(
    sprintf(".libPaths(%s)", paste(deparse(libs), collapse = "")),
    "library(plovenix)",
    code
  ), script)
  run_child(file.path(R.home("bin"), "Rscript"), c("--vanilla", shQuote(script)),
            env = env, timeout = timeout)
}

# The fixtures of altrep_fixtures.c, compiled once. CI must not lose these
# tests to a fixture that does not build, so there it is a failure.
altrep_fixtures <- local({
  dll <- NULL
  function() {
    if (is.null(dll)) {
      build <- tempfile("altrep_fixtures")
      dir.create(build)
      file.copy(test_path("altrep_fixtures.c"), build)
      out <- withr::with_dir(build, run_child(
        file.path(R.home("bin"), "R"), c("CMD", "SHLIB", "altrep_fixtures.c")
      ))
      if (!is.null(attr(out, "status"))) {
        if (identical(Sys.getenv("CI"), "true")) {
          stop("the test ALTREP classes do not compile:\n",
               paste(out, collapse = "\n"), call. = FALSE)
        }
        skip("cannot compile the test ALTREP classes")
      }
      dll <<- dyn.load(file.path(build, paste0("altrep_fixtures", .Platform$dynlib.ext)))
    }
    dll
  }
})

# Days from 1970-01-01 to day d of month m (1 to 12) of year y in the
# proleptic Gregorian calendar, counted by the leap rule: 365 a year, the
# leap years between, the days of the months before. Shares no step with
# the package's own arithmetic, and holds on every R release, as it calls
# none of R's date code.
civil_days <- function(y, m, d) {
  leaps_to <- function(y) y %/% 4 - y %/% 100 + y %/% 400  # leap years in (0, y]
  leap <- (y %% 4 == 0 & y %% 100 != 0) | y %% 400 == 0
  before <- c(0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334)[m] + (m > 2 & leap)
  365 * (y - 1970) + leaps_to(y - 1) - leaps_to(1969) + before + d - 1
}

# The quarter, and the year with it, of month m (1 to 12) of year y, for a
# year that starts in month fiscal_start and is named after the calendar
# year in which it ends.
civil_quarter <- function(y, m, fiscal_start = 1, type = "quarter") {
  q <- as.integer((m - fiscal_start) %% 12 %/% 3 + 1)
  if (type == "quarter") return(q)
  y + (fiscal_start != 1 & m >= fiscal_start) + q / 10
}
