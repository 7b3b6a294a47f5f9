# R hands out ALTREP wrappers (class wrap_real) for time(), for vectors whose
# attributes were set while shared, and for as.numeric() and unclass() of
# those. Their writable data pointer unshares the payload and clears the
# sortedness and no-NA claims, so set_quarter_position() rewrites them in
# place. Any other ALTREP vector answers sum(), sort() or serialize() from
# its own state, so it and wrappers of it are copied and left untouched.

wrap <- function(x, srt, no_na) .Internal(wrap_meta(x, srt, no_na))

is_wrapper <- function(x) {
  grepl(" wrapper \\[srt=", utils::capture.output(.Internal(inspect(x, 0L)))[[1]])
}

# The values as an ordinary vector, read through R's element access.
values <- function(x) unname(.subset(x, seq_along(x)))

# Sorted, without NA: every claim a wrapper can make holds before the call,
# and none holds after it (1, 2, 3, 4, 1, NaN).
sorted <- c(2020, 2020.25, 2020.5, 2020.75, 2021, Inf)
quarterly <- seq(1990.25, by = 0.25, length.out = 80)

# References come from a twin made the same way: reading x itself first
# would, on R 4.6, change what R hands over.
expect_rewritten_in_place <- function(case) {
  twin <- case$make()$x
  before <- values(twin)
  kept <- attributes(twin)
  want <- base_quarter(before)
  label <- case$label
  made <- case$make()
  x <- made$x

  expect_warning(res <- set_quarter_position(x), NA)
  expect_identical(address(res), address(x), label = label)
  expect_same_bits(values(x), want, label = label)
  expect_identical(attributes(x), kept, label = label)
  expect_same_bits(sum(x), sum(want), label = label)
  expect_identical(is.unsorted(x), is.unsorted(want), label = label)
  expect_same_bits(values(sort(x, na.last = TRUE)), sort(want, na.last = TRUE),
                   label = label)
  expect_identical(anyNA(x), anyNA(want), label = label)
  expect_same_bits(values(unserialize(serialize(x, NULL))), want, label = label)
  if (!is.null(made$other)) {
    expect_same_bits(values(made$other), before, label = paste(label, "(other)"))
  }

  # quarter_position() gets its copy by sharing the payload with x.
  fresh <- case$make()$x
  expect_same_bits(values(quarter_position(fresh)), want, label = label)
  expect_same_bits(values(fresh), before, label = paste(label, "(quarter_position)"))
}

test_that("wrappers of ordinary vectors are rewritten in place", {
  cases <- list(
    list(make = function() list(x = wrap(sorted + 0, NA_integer_, 0L)),
         label = "no metadata"),
    list(make = function() list(x = wrap(sorted + 0, 0L, 0L)),
         label = "known unsorted"),
    list(make = function() list(x = wrap(sorted + 0, 1L, 0L)),
         label = "claims sorted"),
    list(make = function() list(x = wrap(sorted + 0, NA_integer_, 1L)),
         label = "claims no NA"),
    list(make = function() list(x = wrap(sorted + 0, 1L, 1L)),
         label = "claims sorted and no NA"),
    list(make = function() {
      p <- sorted + 0
      list(x = wrap(p, 1L, 1L), other = p)
    }, label = "payload held by another variable"),
    list(make = function() list(x = wrap(wrap(sorted + 0, 1L, 1L), 1L, 1L)),
         label = "wrapper of a wrapper, both claiming sorted"),
    list(make = function() {
      inner <- wrap(sorted + 0, 1L, 1L)
      list(x = wrap(inner, 1L, 1L), other = inner)
    }, label = "wrapper of a wrapper held by another variable")
  )
  for (case in cases) expect_rewritten_in_place(case)
})

test_that("the wrappers R hands out are rewritten in place", {
  cases <- list(
    list(make = function() list(x = time(UKgas)), label = "time(UKgas)"),
    list(make = function() {
      tt <- time(ts(double(80), start = c(1990, 2), frequency = 4))
      list(x = tt, other = unclass(tt))
    }, label = "time(ts) and its unclass()"),
    list(make = function() {
      x <- quarterly + 0
      y <- x
      attr(x, "unit") <- "year"
      list(x = x, other = y)
    }, label = "attribute set while shared"),
    list(make = function() {
      x <- quarterly + 0
      y <- x
      attr(x, "unit") <- "year"
      list(x = as.numeric(x), other = x)
    }, label = "as.numeric() of that"),
    list(make = function() {
      x <- structure(quarterly + 0, class = "decimal_time")
      y <- x
      list(x = unclass(x), other = y)
    }, label = "unclass() of a shared classed vector")
  )
  not_wrapped <- Filter(function(case) !is_wrapper(case$make()$x), cases)
  skip_if(length(not_wrapped) > 0,
          paste("this R gives no wrapper for",
                paste(vapply(not_wrapped, `[[`, "", "label"), collapse = ", ")))
  for (case in cases) expect_rewritten_in_place(case)
})

test_that("other ALTREP vectors and wrappers of them are copied, untouched", {
  mapped_file <- withr::local_tempfile()
  writeBin(sorted, mapped_file)
  cases <- list(
    list(make = function() wrap(as.double(2017:2024), 1L, 1L),
         label = "wrapper of a compact sequence"),
    list(make = function() wrap(wrap(as.double(2017:2024), 1L, 1L), 1L, 1L),
         label = "wrapper of a wrapper of a compact sequence"),
    # Read-only pages: a write through its data pointer would crash.
    list(make = function() .Internal(mmap_file(mapped_file, "double", TRUE, FALSE, FALSE)),
         label = "memory-mapped file", os = "unix")
  )
  for (case in cases) {
    if (!is.null(case$os) && .Platform$OS.type != case$os) next
    x <- case$make()
    twin <- case$make()
    reference <- case$make()
    want <- base_quarter(values(reference))
    label <- case$label

    expect_warning(got <- set_quarter_position(x), class = "plovenix_warning_copy")
    expect_false(identical(address(got), address(x)), label = label)
    expect_same_bits(values(got), want, label = label)
    expect_same_bits(sum(got), sum(want), label = label)
    expect_identical(attributes(got), attributes(reference), label = label)
    expect_untouched(x, twin, label = label)
  }
})
