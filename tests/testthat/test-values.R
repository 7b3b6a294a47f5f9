test_that("values map to their quarter positions", {
  cases <- list(
    list(x = c(0, 0.25, 0.5, 0.75), want = c(1, 2, 3, 4), label = "quarters"),
    list(x = c(2020, 2020.25, 2020.5, 5.75), want = c(1, 2, 3, 4),
         label = "whole part plus quarters"),
    list(x = c(7, 12, 1e15), want = c(1, 1, 1), label = "whole numbers"),
    list(x = c(-0.25, -0.5, -1, -2020.75), want = c(4, 3, 1, 2),
         label = "negatives go by the floor"),
    list(x = c(1.1, 0.125, 0.9), want = c(1.4, 1.5, 4.6),
         label = "fractions between quarters are not rounded"),
    list(x = c(NA, 1.25), want = c(NA, 2), label = "NA"),
    list(x = c(NaN, 1.5), want = c(NaN, 3), label = "NaN"),
    list(x = c(Inf, -Inf), want = c(NaN, NaN), label = "infinities"),
    list(x = double(), want = double(), label = "empty")
  )
  for (case in cases) {
    got <- quarter_position(case$x)
    expect_equal(got, case$want, label = case$label)
    expect_same_bits(got, base_quarter(case$x), label = case$label)
  }
})

test_that("NA, NaN signs and payloads and signed zeros come out as base R's", {
  x <- special_doubles()
  got <- quarter_position(x)
  expect_same_bits(got, base_quarter(x))
  expect_identical(is.na(got) & !is.nan(got), is.na(x) & !is.nan(x))
})

test_that("seeded random inputs match base R bit for bit", {
  set.seed(20201225)
  years <- runif(10007, -3000, 3000)
  quarterly <- round(runif(1000, 1900, 2100) * 4) / 4
  # Random bit patterns: NaN payloads, subnormals, huge and tiny values.
  raw_bits <- readBin(as.raw(sample.int(256, 8 * 5003, TRUE) - 1L),
                      "double", n = 5003)
  for (x in list(years, quarterly, raw_bits)) {
    expect_same_bits(quarter_position(x), base_quarter(x))
    expect_same_bits(set_quarter_position(x + 0), base_quarter(x))
  }
})

test_that("vectors of every short length are transformed completely", {
  set.seed(1)
  pool <- c(runif(80, -10, 10), special_doubles())
  for (n in 0:70) {
    x <- sample(pool, n)
    expect_same_bits(quarter_position(x), base_quarter(x), label = paste("n =", n))
  }
})
