# gctorture2(1, w) forces a collection at every allocation after the first w,
# so a sweep over w lands one at each point of a call. A result left
# unprotected there is freed before R receives it. The arguments are over
# 128 bytes, so that R allocates them on their own and the vectors made next
# can reuse their memory: small vectors live in node pools, where the next
# collection marks them live again first. By default the sweep takes the
# first points, where an entry's own allocations and its result's fall;
# `make torture` sets PLOVENIX_TORTURE_WAITS and takes every point to there.
torture_waits <- function() {
  top <- Sys.getenv("PLOVENIX_TORTURE_WAITS")
  if (nzchar(top)) 0:as.integer(top) else 0:4
}

torture_sweep <- function(make, label) {
  x <- make()
  # Read through `[`: an ALTREP class may have no data pointer.
  values <- if (is.double(x)) x[seq_along(x)] else suppressWarnings(as.double(x))
  want <- list(quarter_position = base_quarter(values),
               set_quarter_position = base_quarter(values),
               quarter_number = quarter_number(values))
  # The entries themselves, found before the torture starts, and the
  # collector tortured from the call to its return only: R code run under
  # it, such as the R functions' checks and warnings, `:::` or a closure
  # call of gctorture2(), takes up to half a second a call.
  qtcopy <- plovenix:::plovenix_rcpp_qtcopy
  qtback <- plovenix:::plovenix_rcpp_qtback
  qtnumber <- plovenix:::plovenix_rcpp_qtnumber
  tortured <- function(w, call) {
    on.exit(.Internal(gctorture2(0L, 0L, FALSE)))
    .Internal(gctorture2(1L, w, FALSE))
    call
  }
  entries <- list(
    quarter_position = function(x, w) tortured(w, .Call(qtcopy, x)),
    set_quarter_position = function(x, w) tortured(w, .Call(qtback, x)),
    quarter_number = function(x, w) tortured(w, .Call(qtnumber, x, 1e-5))
  )
  for (entry in names(entries)) {
    for (w in torture_waits()) {
      x <- make()
      got <- entries[[entry]](x, w)
      reuse <- lapply(1:50, function(i) values * 0)
      what <- paste(label, entry, "wait", w)
      if (is.double(got)) {
        expect_same_bits(got, want[[entry]], label = what)
      } else {
        expect_identical(got, want[[entry]], label = what)
      }
    }
  }
}

test_that("results survive a collection at every allocation of the call", {
  on.exit(gctorture2(0))
  # R's wrappers are rewritten in place; a shared payload is duplicated first.
  payload <- seq(0.25, by = 0.25, length.out = 300)
  make_allocating <- getNativeSymbolInfo("make_allocating", altrep_fixtures())
  cases <- list(
    integer = function() rep_len(c(7L, 12L, NA, -3L), 300),
    logical = function() rep_len(c(TRUE, NA, FALSE), 300),
    raw = function() as.raw(rep_len(0:255, 300)),
    double = function() rep_len(c(1.25, 2.5, NaN, -0.75), 300),
    # The copy takes the attributes after it is allocated.
    named_double = function() {
      structure(rep_len(c(1.25, 2.5, NaN, -0.75), 300), names = paste0("t", 1:300))
    },
    compact_sequence = function() as.double(1:300),
    # Coerced through its ALTREP class's own method.
    compact_integer = function() seq_len(300),
    wrapper = function() .Internal(wrap_meta(payload + 0, 1L, 1L)),
    wrapper_of_shared_payload = function() .Internal(wrap_meta(payload, 1L, 1L)),
    # Read into the result through methods that allocate.
    allocating_altrep = function() {
      .Call(make_allocating, rep_len(c(1.25, 2.5, NaN, -0.75), 300), FALSE)
    }
  )
  for (label in names(cases)) torture_sweep(cases[[label]], label)
})

test_that("the quarters of dates survive a collection at every allocation of the call", {
  on.exit(gctorture2(0))
  calendar <- plovenix:::plovenix_calendar
  make_allocating <- getNativeSymbolInfo("make_allocating", altrep_fixtures())
  set.seed(3)
  days <- sample(-40000:60000, 300)
  days[7] <- NA
  names(days) <- paste0("d", seq_along(days))
  lt <- as.POSIXlt(.Date(unname(days)))
  want <- list(quarter = setNames(lt$mon %/% 3L + 1L, names(days)),
               year = setNames(lt$year + 1900 + (lt$mon %/% 3L + 1L) / 10, names(days)))
  cases <- list(
    double = list(make = function() days + 0, per_day = 1L),
    integer = list(make = function() days, per_day = 1L),
    # Days read through methods that allocate at every read.
    allocating_altrep = list(make = function() {
      x <- .Call(make_allocating, as.double(days), FALSE)
      names(x) <- names(days)
      x
    }, per_day = 1L),
    utc_seconds = list(make = function() days * 86400 + 0.5, per_day = 86400L)
  )
  for (label in names(cases)) {
    for (form in names(want)) {
      for (w in torture_waits()) {
        x <- cases[[label]]$make()
        per_day <- cases[[label]]$per_day
        year <- form == "year"
        got <- local({
          on.exit(.Internal(gctorture2(0L, 0L, FALSE)))
          .Internal(gctorture2(1L, w, FALSE))
          .Call(calendar, x, per_day, 1L, year)
        })
        reuse <- lapply(1:50, function(i) days * 0)
        expect_identical(got, want[[form]], label = paste(label, form, "wait", w))
      }
    }
  }
})

test_that("labels, a zone's days and a POSIXlt's survive a collection at every allocation", {
  on.exit(gctorture2(0))
  make_over <- getNativeSymbolInfo("make_overreporting", altrep_fixtures())
  set.seed(4)
  days <- sample(-40000:60000, 300)
  days[7] <- NA
  lt <- as.POSIXlt(.Date(days))
  label <- ifelse(is.na(days), NA, paste0(lt$year + 1900L, " Q", lt$mon %/% 3L + 1L))
  # Seconds near quarter starts, some of which the zone's offsets leave open.
  seconds <- days * 86400 + c(-3600, 0, 3600)
  fields <- unclass(lt)[c("sec", "min", "hour", "mday", "mon", "year")]
  # Two read through their methods, of one size, so that a copy freed too
  # soon is the next one's memory.
  fields$mday <- .Call(make_over, fields$mday, NULL)
  fields$mon <- .Call(make_over, fields$mon, NULL)
  # For the entries of zones and fields, the want is the entry's own answer
  # untortured: their values are checked against as.POSIXlt() elsewhere.
  cases <- list(
    labels = list(call = function() .Call(plovenix:::plovenix_calendar, days, 1L, 1L, 4L),
                  want = label),
    zone_days = list(call = function() .Call(plovenix:::plovenix_zone_days, seconds, 1L)),
    lt_days = list(call = function() .Call(plovenix:::plovenix_lt_days, fields, NULL))
  )
  for (name in names(cases)) {
    call <- cases[[name]]$call
    want <- if (is.null(cases[[name]]$want)) call() else cases[[name]]$want
    for (w in torture_waits()) {
      got <- local({
        on.exit(.Internal(gctorture2(0L, 0L, FALSE)))
        .Internal(gctorture2(1L, w, FALSE))
        call()
      })
      reuse <- lapply(1:50, function(i) days * 0)
      expect_identical(got, want, label = paste(name, "wait", w))
    }
  }
})

test_that("rejected calls survive a collection at every allocation", {
  # Building the R condition allocates a great deal; only `make torture`.
  skip_if(Sys.getenv("PLOVENIX_TORTURE_WAITS") == "", "run by make torture")
  on.exit(gctorture2(0))
  rejected <- as.character(1:300)
  for (w in torture_waits()) {
    gctorture2(1, w)
    err <- tryCatch(qtback_entry(rejected), error = identity)
    gctorture2(0)
    reuse <- lapply(1:50, function(i) as.character(1:300))
    expect_s3_class(err, "Rcpp::not_compatible")
    expect_match(conditionMessage(err), "[type=character; target=double]",
                 fixed = TRUE)
  }
})

test_that("every entry leaves R's protect stack as it found it", {
  # R only prints a warning for a lost UNPROTECT, on its message stream,
  # when an enclosing call returns; each call here is captured there.
  fixtures <- altrep_fixtures()
  make_allocating <- getNativeSymbolInfo("make_allocating", fixtures)
  make_over <- getNativeSymbolInfo("make_overreporting", fixtures)
  days <- c(18000, NA, -1e5, 2e5)
  calls <- list(
    copy = function() quarter_position(c(2020.25, NaN)),
    copy_coerced = function() quarter_position(c(3L, NA)),
    copy_altrep = function() quarter_position(.Call(make_allocating, c(1.25, 2.5), FALSE)),
    in_place = function() set_quarter_position(c(2020.25, NaN)),
    in_place_coerced = function() suppressWarnings(set_quarter_position(7L)),
    numbers = function() quarter_number(c(2020.25, NaN)),
    numbers_altrep = function() quarter_number(.Call(make_allocating, c(1.25, 2.5), FALSE)),
    numbers_year = function() quarter_number(2020.25, type = "year.quarter"),
    rejected = function() try(qtback_entry("a"), silent = TRUE),
    date = function() quarter_number(.Date(days)),
    date_year = function() quarter_number(.Date(days), "year.quarter", 7),
    integer_date = function() quarter_number(.Date(c(1L, NA))),
    altrep_date = function() quarter_number(.Call(make_over, days, .Date(0))),
    compact_date = function() quarter_number(.Date(1:100)),
    utc = function() quarter_number(.POSIXct(days * 86400, tz = "UTC")),
    logical_date = function() quarter_number(.Date(NA)),
    labels = function() quarter_number(.Date(days), "label"),
    labels_spread = function() quarter_number(.Date(c(0, 1e7, NA)), "label"),
    # One time a zone's offsets leave open, which R converts.
    zone = function() {
      quarter_number(.POSIXct(c(days * 86400, 1585713600), tz = "America/New_York"))
    },
    posixlt = function() quarter_number(as.POSIXlt(.Date(days))),
    posixlt_far = function() quarter_number(`$<-`(as.POSIXlt(.Date(0)), "year", 2e7)),
    posixlt_altrep = function() {
      quarter_number(`$<-`(as.POSIXlt(.Date(0)), "mday", .Call(make_over, 40L, NULL)))
    },
    rejected_copy = function() try(.Call(plovenix:::plovenix_rcpp_qtcopy, "a"), silent = TRUE)
  )
  for (name in names(calls)) {
    said <- utils::capture.output(calls[[name]](), type = "message")
    expect_false(any(grepl("stack imbalance", said, fixed = TRUE)),
                 label = paste(name, paste(said, collapse = "\n")))
  }
})
