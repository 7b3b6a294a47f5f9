# Everything R can hand to .Call: each object is either transformed exactly
# as the base R formula would, or rejected with an R error, and is left as
# it was (see expect_untouched()). Afterwards a full gc() runs and the random
# stream is unchanged.
methods::setClass("plovenix_num", contains = "numeric", where = environment())
methods::setClass("plovenix_rec", methods::representation(x = "numeric"),
                  where = environment())

bare_doubles <- function(x) {
  x <- unserialize(serialize(x, NULL))
  attributes(x) <- NULL
  suppressWarnings(as.double(x))
}

# Every call must make new objects. R's byte compiler may fold c() of
# numbers into one constant of the compiled function, which an in-place
# rewrite would change for every later call; fresh() is a call it cannot
# fold.
fresh <- function(x) x + 0

hostile_objects <- function() {
  set.seed(99)
  raw_bits <- readBin(as.raw(sample.int(256, 8 * 257, TRUE) - 1L), "double", n = 257)
  list(
    null = NULL, symbol = as.name("x"), pairlist = pairlist(a = 1.5),
    closure = function(x) x, builtin = sum, special = quote, environment = new.env(),
    language = quote(f(1.5)), character = c("1.25", NA), list = list(1.25),
    expression = expression(1.25), external_pointer = methods::new("externalptr"),
    s4_object = methods::new("plovenix_rec", x = 0.5), data_frame = data.frame(t = c(1.25, 2.5)),
    bytecode = compiler::compile(quote(1.25)),
    random_bits = raw_bits,
    nan_payloads = readBin(as.raw(c(1, 0, 0, 0, 0, 0, 0xf8, 0x7f,
                                    0xa2, 7, 0, 0, 0, 0, 0xf0, 0x7f,
                                    1, 0, 0, 0, 0, 0, 0xf0, 0xff)), "double", n = 3),
    subnormals = fresh(c(5e-324, -5e-324, 2.2e-308, -1e-310)),
    compact_int = 1:10, compact_double = as.double(-3:6),
    wrapped_double = .Internal(wrap_meta(c(0.25, -1.5), 1L, 1L)),
    wrapped_int = .Internal(wrap_meta(c(3L, 1L), 0L, 0L)),
    wrapped_compact = .Internal(wrap_meta(as.double(1:4), 1L, 1L)),
    named = fresh(c(a = 0.25, b = 1.75)), matrix = matrix(c(0.5, 1.5, 2.25, 3), 2),
    classed = structure(c(1.25, 2), class = c("odd", "thing")),
    odd_attributes = structure(c(1.5, 2.5), tsp = NULL, dim = 2L,
                               weird = list(quote(x), NULL), names = c("", NA)),
    factor = factor(c("b", "a")), s4_numeric = methods::new("plovenix_num", c(1.25, 2.5)),
    complex = c(1.25 + 0i, 2 + 3i), raw = as.raw(c(0, 255)), logical = NA,
    long_doubles = runif(1e5, -1e6, 1e6)
  )
}

test_that("every kind of object is transformed exactly or rejected", {
  fns <- c("quarter_position", "set_quarter_position")
  # A fresh object and its twin for each function, all made the same way.
  args <- sapply(fns, function(f) hostile_objects(), simplify = FALSE)
  twins <- sapply(fns, function(f) hostile_objects(), simplify = FALSE)
  references <- hostile_objects()
  set.seed(7)
  want_stream <- runif(3)
  set.seed(7)
  for (name in names(args[[1]])) {
    for (f in fns) {
      x <- args[[f]][[name]]
      twin <- twins[[f]][[name]]
      vector <- is.atomic(x) && !is.null(x)
      # Objects that are not vectors are not ALTREP: their bytes stay.
      if (!vector) snapshot <- serialize(x, NULL)
      res <- tryCatch(
        suppressWarnings(match.fun(f)(x)),
        error = function(e) e
      )
      label <- paste(f, name)
      if (inherits(res, "error")) {
        expect_true(inherits(res, c("Rcpp::not_compatible", "plovenix_error_class")),
                    label = label)
      } else {
        expect_true(is.double(res), label = label)
        expect_same_bits(bare_doubles(res),
                         base_quarter(bare_doubles(references[[name]])),
                         label = label)
      }
      # Only set_quarter_position() on an ordinary double, or on R's
      # wrapper of one, rewrites x.
      in_place <- f == "set_quarter_position" && is.double(x) &&
        !grepl("^(compact|wrapped_compact)", name)
      if (in_place) next
      if (vector) {
        expect_untouched(x, twin, label = label)
      } else {
        expect_identical(serialize(x, NULL), snapshot, label = label)
      }
    }
  }
  gc(full = TRUE)
  expect_identical(runif(3), want_stream)
})

test_that("rejected and accepted kinds are the expected ones", {
  objects <- hostile_objects()
  accepted <- vapply(objects, function(x) {
    !inherits(tryCatch(suppressWarnings(quarter_position(x)), error = identity), "error")
  }, NA)
  expect_setequal(names(accepted)[accepted], c(
    "random_bits", "nan_payloads", "subnormals", "compact_int", "compact_double",
    "wrapped_double", "wrapped_int", "wrapped_compact", "named", "matrix",
    "classed", "odd_attributes", "s4_numeric", "complex", "raw",
    "logical", "long_doubles"
  ))
})

test_that("raw values that reach the entries are transformed or refused as R errors", {
  # What R's evaluation hands to .Call: the missing argument itself, and
  # dots; and, from C, a promise as a function's frame keeps it. Each is a
  # vector transformed as base R would, or a refusal in Rcpp's words.
  skip_on_cran()
  call_with_binding <- getNativeSymbolInfo("call_with_binding", altrep_fixtures())
  entries <- c("plovenix_rcpp_qtback", "plovenix_rcpp_qtcopy")
  frame_of <- function(x) {
    force(x)
    environment()
  }
  dots_of <- function(...) get("...")
  cases <- list(
    list(label = "missing argument",
         pass = function(entry) .Call(entry, quote(expr = )),  # nolint: spaces_inside_linter.
         type = "symbol"),
    list(label = "dots", pass = function(entry) .Call(entry, dots_of(c(2020.25, 2020.5))),
         type = "..."),
    list(label = "evaluated promise, through .Call",
         pass = function(entry) {
           delayedAssign("p", c(2020.25, 2020.5))
           force(p)
           .Call(entry, p)
         },
         want = c(2, 3)),
    list(label = "evaluated promise, itself",
         pass = function(entry) {
           .Call(call_with_binding, entry$address, frame_of(c(2020.25, 2020.5)), "x")
         },
         type = "promise")
  )
  # From R 4.6, C code can no longer hand on a binding's promise.
  if (getRversion() >= "4.6.0") cases[[length(cases)]] <- NULL
  for (case in cases) {
    for (entry in entries) {
      label <- paste(entry, case$label)
      res <- tryCatch(case$pass(getFromNamespace(entry, "plovenix")), error = identity)
      if (is.null(case$want)) {
        expect_s3_class(res, "Rcpp::not_compatible")
        expect_match(conditionMessage(res), sprintf("[type=%s; target=double]", case$type),
                     fixed = TRUE, label = label)
      } else {
        expect_identical(res, case$want, label = label)
      }
    }
  }
})
