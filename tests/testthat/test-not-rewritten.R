# set_quarter_position() warns, with a condition of the package's family,
# where it could not rewrite x, and only there.

# Two values at each end that the transform leaves as they are, so that
# only the middle tells a rewrite from a copy.
fixed_ends <- c(1, 2020.5, 2020.75, 1)

not_rewritten <- list(
  list(make = function() c(7L, 12L, NA), type = "integer", label = "integer"),
  list(make = function() c(TRUE, NA), type = "logical", label = "logical"),
  list(make = function() c(1.25 + 0i, 2.5 + 0i), type = "complex", label = "complex"),
  list(make = function() as.raw(c(1, 7)), type = "raw", label = "raw"),
  list(make = function() 1:8, type = "integer", label = "compact integer sequence"),
  list(make = function() as.double(1:8), type = "double",
       label = "compact double sequence, from 1"),
  list(make = function() as.double(2017:2024), type = "double",
       label = "compact double sequence"),
  list(make = function() .Internal(wrap_meta(as.double(5:9), 0L, 0L)), type = "double",
       label = "wrapper of a compact sequence"),
  list(make = function() structure(c(3L, 4L), names = c("a", "b")), type = "integer",
       label = "named integer")
)

# The calls that the warning's advice names: its code in backticks, and the
# warning silenced by the class it names.
advised_forms <- function(message) {
  advice <- sub("^[^\n]*\n", "", message)
  code <- regmatches(advice, gregexpr("`[^`]+`", advice))[[1]]
  code <- gsub("`", "", code)
  class <- regmatches(advice, regexpr("\"plovenix_warning_[a-z]+\"", advice))
  c(code, sprintf("suppressWarnings(set_quarter_position(x), classes = %s)", class))
}

expect_no_copy_warning <- function(expr, label) {
  w <- NULL
  withCallingHandlers(expr, plovenix_warning_copy = function(cond) {
    w <<- cond
    invokeRestart("muffleWarning")
  })
  expect_null(w, label = label)
}

test_that("set_quarter_position() warns where it could not rewrite x", {
  for (case in not_rewritten) {
    x <- case$make()
    before <- x[]
    w <- NULL
    got <- withCallingHandlers(set_quarter_position(x), warning = function(cond) {
      w <<- cond
      invokeRestart("muffleWarning")
    })
    label <- case$label
    expect_s3_class(w, c("plovenix_warning_copy", "plovenix_warning", "warning",
                         "condition"), exact = TRUE)
    if (!inherits(w, "warning")) next
    expect_identical(conditionCall(w), quote(set_quarter_position(x)), label = label)
    expect_identical(w$type, case$type, label = label)
    # Each form that the advice names gives the positions without this
    # warning: none of them warns again.
    for (form in advised_forms(conditionMessage(w))) {
      expect_no_copy_warning(eval(str2lang(form), list(x = case$make())),
                             label = paste(label, form))
    }
    expect_same_bits(as.vector(got), base_quarter(as.double(before)), label = label)
    expect_identical(x[], before, label = label)
  }
})

test_that("it does not expand a compact sequence to find out", {
  x <- as.double(1:1000)
  suppressWarnings(set_quarter_position(x), classes = "plovenix_warning_copy")
  expect_false(grepl("expanded", utils::capture.output(.Internal(inspect(x, 0L)))[[1]]))
})

test_that("set_quarter_position() does not warn where it rewrote x", {
  rewritten <- list(
    list(make = function() c(2020.25, 2020.5), label = "double"),
    list(make = function() fixed_ends + 0, label = "values at both ends that stay"),
    list(make = function() c(NaN, 2020.25, NA), label = "NaN first, NA last"),
    list(make = function() 1 + 0, label = "one value that stays"),
    list(make = function() numeric(), label = "empty"),
    list(make = function() time(ts(1:8, start = c(2020, 2), frequency = 4)),
         label = "a series' time index, R's wrapper"),
    list(make = function() matrix(c(1.25, 2.5, 3.75, 4), 2), label = "matrix")
  )
  for (case in rewritten) {
    x <- case$make()
    want <- base_quarter(x[])
    expect_warning(res <- set_quarter_position(x), NA)
    expect_same_bits(as.vector(x), as.vector(want))
    expect_identical(address(res), address(x), label = case$label)
  }
})

test_that("x <- set_quarter_position(x) works, and its warning can be silenced", {
  x <- c(7L, 12L)
  x <- suppressWarnings(set_quarter_position(x), classes = "plovenix_warning_copy")
  expect_identical(x, c(1, 1))
  # Other warnings still reach the caller.
  expect_warning(
    suppressWarnings(set_quarter_position(1.5 + 2i), classes = "plovenix_warning_copy"),
    "imaginary parts discarded"
  )
})

test_that("the warnings read as pinned", {
  messages <- vapply(not_rewritten, function(case) {
    x <- case$make()
    w <- tryCatch(set_quarter_position(x), warning = identity)
    paste0("[", case$label, "]\n", conditionMessage(w))
  }, "")
  expect_snapshot(writeLines(messages))
})
