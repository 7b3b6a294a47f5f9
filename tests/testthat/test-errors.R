test_that("types that cannot be coerced to double are rejected", {
  cases <- list(
    list(x = c("2020.25", "a"), type = "character"),
    list(x = list(1.25, 2), type = "list"),
    list(x = NULL, type = "NULL"),
    list(x = mean, type = "closure"),
    list(x = globalenv(), type = "environment"),
    list(x = quote(a + b), type = "language"),
    list(x = as.name("a"), type = "symbol"),
    list(x = expression(1), type = "expression"),
    list(x = data.frame(t = c(1.25, 2)), type = "list")
  )
  for (case in cases) {
    before <- case$x
    for (f in list(quarter_position, set_quarter_position)) {
      err <- expect_error(
        f(case$x),
        sprintf("Not compatible with requested type: [type=%s; target=double].",
                case$type),
        fixed = TRUE, class = "Rcpp::not_compatible"
      )
      expect_identical(case$x, before, label = case$type)
    }
  }
})

test_that("the condition is an ordinary R error", {
  err <- tryCatch(quarter_position("a"), error = identity)
  expect_s3_class(err, c("Rcpp::not_compatible", "C++Error", "error", "condition"),
                  exact = TRUE)
})
