test_that("set_quarter_position() rewrites a double vector in place", {
  x <- c(2020, 2020.25, 2020.5, 2020.75)
  y <- x
  addr <- address(x)
  expect_warning(expect_invisible(res <- set_quarter_position(x)), NA)
  expect_identical(address(res), addr)
  expect_identical(x, c(1, 2, 3, 4))
  # y shared x's memory, so it changed too, as documented.
  expect_identical(y, c(1, 2, 3, 4))
})

test_that("set_quarter_position() returns a new vector for other types", {
  x <- c(1L, 2L)
  expect_warning(res <- set_quarter_position(x), class = "plovenix_warning_copy")
  expect_false(identical(address(res), address(x)))
  expect_identical(x, c(1L, 2L))
})

test_that("quarter_position() never changes its argument or what shares it", {
  holder <- new.env()
  holder$v <- c(1.25, 2.5)
  quarterly <- time(ts(1:6, start = c(2020, 3), frequency = 4))
  cases <- list(
    list(get = function() c(a = 0.25, b = 0.75), label = "fresh value"),
    list(get = local({
      v <- c(1.5, 2.75)
      function() v
    }), label = "variable"),
    list(get = function() holder$v, label = "environment binding"),
    list(get = local({
      l <- list(a = c(3.25, 4))
      function() l$a
    }),
         label = "list element"),
    list(get = function() quarterly, label = "ts time index"),
    list(get = local({
      s <- structure(c(0.5, 1.75), class = "my_class")
      function() s
    }), label = "classed vector")
  )
  for (case in cases) {
    x <- case$get()
    kept <- x + 0
    shared <- x
    got <- quarter_position(x)
    expect_identical(x, kept, label = case$label)
    expect_identical(shared, kept, label = case$label)
    expect_identical(case$get(), kept, label = case$label)
    expect_identical(unclass(got), unclass(base_quarter(kept)),
                     label = case$label)
  }
})
