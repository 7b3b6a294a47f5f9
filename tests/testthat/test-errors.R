# Types that cannot become a double vector are refused by the R functions
# with advice, pinned by a snapshot, and by the native entries in Rcpp's own
# words.

type_cases <- list(
  list(x = c("2020.25", "a"), type = "character", label = "character"),
  list(x = list(1.25, 2), type = "list", label = "list"),
  list(x = data.frame(t = c(1.25, 2)), type = "list",
       label = "data frame"),
  list(x = NULL, type = "NULL", label = "NULL"),
  list(x = mean, type = "closure", label = "closure"),
  list(x = sum, type = "builtin", label = "builtin"),
  list(x = globalenv(), type = "environment",
       label = "environment"),
  list(x = quote(a + b), type = "language",
       label = "call"),
  list(x = as.name("a"), type = "symbol", label = "symbol"),
  list(x = expression(1), type = "expression",
       label = "expression")
)

test_that("the R functions refuse other types, naming the function and the type", {
  for (case in type_cases) {
    for (fn in c("quarter_position", "set_quarter_position")) {
      x <- case$x
      before <- serialize(x, NULL)
      call <- call(fn, quote(x))
      err <- tryCatch(eval(call), error = identity)
      label <- paste(fn, case$label)
      expect_s3_class(err, c("plovenix_error_type", "plovenix_error",
                             "Rcpp::not_compatible", "C++Error", "error",
                             "condition"), exact = TRUE)
      expect_identical(conditionCall(err), call, label = label)
      expect_identical(err$type, case$type, label = label)
      expect_match(conditionMessage(err), paste0(fn, "()"), fixed = TRUE,
                   label = label)
      expect_identical(serialize(x, NULL), before, label = label)
    }
  }
})

test_that("the type refusals read as pinned", {
  messages <- vapply(type_cases, function(case) {
    err <- tryCatch(quarter_position(case$x), error = identity)
    paste0("[", case$label, "]\n", conditionMessage(err))
  }, "")
  expect_snapshot(writeLines(messages))
})

# Rcpp's own double-vector conversion, as any Rcpp function meets it, and
# a caller of the routines from C++, compiled once. In CI code that does not
# build is a failure.
rcpp_callers <- local({
  fns <- NULL
  function() {
    if (is.null(fns)) {
      env <- new.env()
      tryCatch(
        Rcpp::sourceCpp(env = env, code = "
          #include <Rcpp.h>
          // [[Rcpp::export]]
          SEXP convert(SEXP x) { Rcpp::NumericVector v(x); return v; }
          // [[Rcpp::export]]
          SEXP call_routine(SEXP routine, SEXP x) {
            typedef SEXP (*fn)(SEXP);
            return reinterpret_cast<fn>(R_ExternalPtrAddr(routine))(x);
          }"),
        error = function(e) {
          if (identical(Sys.getenv("CI"), "true")) stop(e)
          skip(paste("cannot compile with Rcpp:", conditionMessage(e)))
        }
      )
      fns <<- as.list(env)
    }
    fns
  }
})

# The routines by their C++ names (Itanium ABI, as on every platform R
# builds packages for).
routine <- function(name) {
  mangled <- sprintf("_Z%d%sP7SEXPREC", nchar(name), name)
  getNativeSymbolInfo(mangled, "plovenix")$address
}

test_that("the entries and the routines refuse other types with Rcpp's own condition", {
  skip_on_cran()
  rcpp <- rcpp_callers()
  callers <- list(
    qtback = function(x) .Call(plovenix:::plovenix_rcpp_qtback, x),
    qtcopy = function(x) .Call(plovenix:::plovenix_rcpp_qtcopy, x),
    rcpp_qtback = function(x) rcpp$call_routine(routine("rcpp_qtback"), x),
    rcpp_qtcopy = function(x) rcpp$call_routine(routine("rcpp_qtcopy"), x)
  )
  # The entries are reached as `f(x)`, as Rcpp's function is, so that the
  # calls that Rcpp records compare; for the routines, whether one is set.
  seen <- function(f, x, exact_call) {
    err <- tryCatch({
      f(x)
      NULL  # a condition returned, not signalled, is no error
    }, error = identity)
    call <- conditionCall(err)
    list(class = class(err), fields = names(unclass(err)),
         message = conditionMessage(err),
         call = if (exact_call) call else !is.null(call),
         cppstack = err$cppstack)
  }
  for (case in type_cases) {
    for (name in names(callers)) {
      exact_call <- !startsWith(name, "rcpp_")
      want <- seen(rcpp$convert, case$x, exact_call)
      before <- serialize(case$x, NULL)
      label <- paste(name, case$label)
      expect_identical(seen(callers[[name]], case$x, exact_call), want, label = label)
      expect_identical(serialize(case$x, NULL), before, label = label)
    }
  }
})

# Each in a session of its own: a fault here ends the process.
test_that("a rejection's condition survives a collection at every allocation", {
  out <- run_in_child(c(
    # The collector tortured from the call to the handler only, and the
    # entries found before: R code run under it takes seconds, and the
    # byte compiler, which compiles a closure at its second call, minutes.
    # Repeated, as what a call finds on the C stack differs between calls.
    "invisible(compiler::enableJIT(0))",
    "back_entry <- plovenix:::plovenix_rcpp_qtback",
    "copy_entry <- plovenix:::plovenix_rcpp_qtcopy",
    "qtback <- function(x) .Call(back_entry, x)",
    "qtcopy <- function(x) .Call(copy_entry, x)",
    "tortured <- function(f) tryCatch({",
    "  gctorture(TRUE)",
    "  f('a')",
    "}, error = function(e) {",
    "  gctorture(FALSE)",
    "  e",
    "})",
    "for (i in 1:2) back <- tortured(qtback)",
    "for (i in 1:2) copy <- tortured(qtcopy)",
    "for (err in list(back, copy)) cat(class(err)[[1]], conditionMessage(err), '\\n')"
  ))
  # What the same call gives here, the collector left alone.
  err <- tryCatch(qtback_entry("a"), error = identity)
  expect_identical(out, rep(paste(class(err)[[1]], conditionMessage(err), ""), 2))
})

test_that("an R error while Rcpp's condition is built is an R error", {
  # The call comes from base's own sys.calls(), which fails here.
  out <- run_in_child(c(
    "unlockBinding('sys.calls', baseenv())",
    "assign('sys.calls', function() stop('no calls'), baseenv())",
    "err <- tryCatch(.Call(plovenix:::plovenix_rcpp_qtback, 'a'), error = conditionMessage)",
    "cat('error:', err, '\\n')"
  ))
  expect_match(out, "^error: .*no calls", all = FALSE)
  expect_null(attr(out, "status"))
})

test_that("an interrupt resumed while Rcpp builds its condition ends with its message", {
  # R's own sys.calls(), interrupted once; the caller's handler resumes,
  # and the condition is built as if nothing had happened.
  skip_on_os("windows")
  out <- run_in_child(c(
    "unlockBinding('sys.calls', baseenv())",
    "once <- TRUE",
    "assign('sys.calls', function() {",
    "  if (once) { once <<- FALSE; tools::pskill(Sys.getpid(), tools::SIGINT); Sys.sleep(0.1) }",
    "  .Internal(sys.calls())",
    "}, baseenv())",
    "err <- tryCatch(withCallingHandlers(",
    "  .Call(plovenix:::plovenix_rcpp_qtback, 'a'),",
    "  interrupt = function(c) invokeRestart('resume')), error = identity)",
    "cat('resumed:', !once, '\\n')",
    "cat('class:', class(err)[[1]], '\\n')",
    "cat('message:', conditionMessage(err), '\\n')"
  ))
  message <- conditionMessage(tryCatch(qtback_entry("a"), error = identity))
  expect_true("resumed: TRUE " %in% out, label = paste(out, collapse = "\n"))
  expect_true("class: Rcpp::not_compatible " %in% out, label = paste(out, collapse = "\n"))
  expect_true(paste("message:", message, "") %in% out, label = paste(out, collapse = "\n"))
})

test_that("no sys.calls but base's own reaches the entries' condition", {
  # Rcpp looks sys.calls up afresh from the global environment and walks
  # what it returns as R's pairlist: anything else was a segfault. A
  # binding there, even one that answers each lookup differently, changes
  # nothing; base's own, replaced, gives the condition without a call.
  out <- run_in_child(c(
    "entries <- list(",
    "  qtback = function(x) .Call(plovenix:::plovenix_rcpp_qtback, x),",
    "  qtcopy = function(x) .Call(plovenix:::plovenix_rcpp_qtcopy, x),",
    "  qtnumber = function(x) .Call(plovenix:::plovenix_rcpp_qtnumber, x, 1e-5))",
    # In a frame of the global environment, where sys.calls() sees calls.
    "seen <- function(label) {",
    "  assign('label', label, globalenv())",
    "  evalq(for (entry in names(entries)) {",
    "    err <- tryCatch(entries[[entry]]('a'), error = identity)",
    "    call <- paste(deparse(conditionCall(err)), collapse = ' ')",
    "    cat(label, entry, class(err), conditionMessage(err), '|', call, '\\n')",
    "  }, globalenv())",
    "}",
    "seen('none')",
    "lookups <- 0",
    "masks <- list(",
    "  list = function() assign('sys.calls', function() list(1, 2), globalenv()),",
    "  string = function() assign('sys.calls', function() 'calls', globalenv()),",
    "  number = function() assign('sys.calls', 1, globalenv()),",
    "  changing = function() makeActiveBinding('sys.calls', function() {",
    "    lookups <<- lookups + 1",
    "    if (lookups %% 2 == 1) base::sys.calls else function() list(1, 2)",
    "  }, globalenv()))",
    "for (mask in names(masks)) {",
    "  masks[[mask]]()",
    "  seen(mask)",
    "  rm('sys.calls', envir = globalenv())",
    "}",
    "unlockBinding('sys.calls', baseenv())",
    "assign('sys.calls', function() list(1, 2), baseenv())",
    "seen('base')"
  ))
  reference <- grep("^none ", out, value = TRUE)
  expect_length(reference, 3)
  expect_match(reference, "Rcpp::not_compatible C++Error error condition", fixed = TRUE)
  expect_false(any(grepl("| NULL", reference, fixed = TRUE)))
  for (mask in c("list", "string", "number", "changing")) {
    expect_identical(grep(paste0("^", mask, " "), out, value = TRUE),
                     sub("^none", mask, reference), label = mask)
  }
  expect_identical(grep("^base ", out, value = TRUE),
                   sub("^none (.*) \\| .*$", "base \\1 | NULL ", reference))
})

test_that("a stop() of the global environment does not take over the entries' errors", {
  qtcopy <- function(x) .Call(plovenix:::plovenix_rcpp_qtcopy, x)
  want <- tryCatch(qtcopy("a"), error = identity)
  assign("stop", function(...) "hijacked", envir = globalenv())
  withr::defer(rm("stop", envir = globalenv()))
  got <- tryCatch(qtcopy("a"), error = identity)
  expect_identical(class(got), class(want))
  expect_identical(conditionMessage(got), conditionMessage(want))
})
