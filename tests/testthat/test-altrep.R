# Writing through an ALTREP vector's data pointer would leave sum() and
# serialize() working from its old values; such vectors are copied first.
altrep_cases <- list(
  list(make = function() as.double(1:8), label = "compact double sequence"),
  list(make = function() 1:8, label = "compact integer sequence"),
  list(make = function() .Internal(wrap_meta(c(1.25, 2.5, 3.75), 0L, 0L)),
       label = "wrapper")
)

test_that("ALTREP vectors give a consistent result and stay unchanged", {
  for (case in altrep_cases) {
    for (f in list(quarter_position, set_quarter_position)) {
      x <- case$make()
      before <- unserialize(serialize(x, NULL))
      got <- f(x)
      want <- base_quarter(as.double(before))
      expect_identical(got[], want, label = case$label)
      expect_identical(sum(got), sum(want), label = case$label)
      expect_identical(unserialize(serialize(got, NULL)), want,
                       label = case$label)
      expect_identical(x[], before[], label = case$label)
      expect_identical(sum(x), sum(before), label = case$label)
    }
  }
})

test_that("an ALTREP double keeps its attributes in the copy", {
  x <- .Internal(wrap_meta(c(a = 0.5, b = 0.75), 0L, 0L))
  expect_identical(set_quarter_position(x), c(a = 3, b = 4))
  expect_identical(x, c(a = 0.5, b = 0.75))
})
