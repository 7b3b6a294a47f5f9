# Types that cannot become a double vector are refused by the R functions
# with advice, and by the native entries in Rcpp's own words.

type_cases <- list(
  list(x = c("2020.25", "a"), type = "character",
       advice = "`zoo::as.yearqtr(x)`", label = "character"),
  list(x = list(1.25, 2), type = "list", advice = "`unlist(x)`", label = "list"),
  list(x = data.frame(t = c(1.25, 2)), type = "list", advice = "`x$t`",
       label = "data frame"),
  list(x = NULL, type = "NULL", advice = "check its name", label = "NULL"),
  list(x = mean, type = "closure", advice = "not the function", label = "closure"),
  list(x = sum, type = "builtin", advice = "not the function", label = "builtin"),
  list(x = globalenv(), type = "environment", advice = "numeric vector",
       label = "environment"),
  list(x = quote(a + b), type = "language", advice = "numeric vector",
       label = "call"),
  list(x = as.name("a"), type = "symbol", advice = "numeric vector", label = "symbol"),
  list(x = expression(1), type = "expression", advice = "numeric vector",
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
      expect_match(conditionMessage(err), case$advice, fixed = TRUE, label = label)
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

test_that("the native entries refuse other types in Rcpp's words", {
  entries <- list(plovenix:::plovenix_rcpp_qtback, plovenix:::plovenix_rcpp_qtcopy)
  for (case in type_cases) {
    for (entry in entries) {
      before <- serialize(case$x, NULL)
      err <- tryCatch(.Call(entry, case$x), error = identity)
      expect_s3_class(err, c("Rcpp::not_compatible", "C++Error", "error",
                             "condition"), exact = TRUE)
      expect_identical(
        conditionMessage(err),
        sprintf("Not compatible with requested type: [type=%s; target=double].",
                case$type),
        label = case$label
      )
      expect_identical(serialize(case$x, NULL), before, label = case$label)
    }
  }
})
