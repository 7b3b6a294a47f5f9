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
