# What one call allocates, counted by R's memory profiler: a copy allocates
# its result and nothing else of the input's size, an in-place call nothing,
# and the first in-place call on a wrapper whose payload is shared one copy
# of that payload. A second copy of a long vector is the fault that costs
# users most; R 4.6 would make one for any read of a wrapper's own data.

# n large enough that R's small allocations, the random-number seed among
# them (about 2.5 KB), stay far below the threshold.
n <- 1e5
vector_bytes <- 8 * n + 48
threshold <- n

# The sizes of the vectors larger than `threshold` bytes that fn(x)
# allocates. Rprofmem() also writes "new page:" lines for small vectors;
# only allocation lines start with a size.
large_allocations <- function(fn, x) {
  file <- withr::local_tempfile()
  utils::Rprofmem(file, threshold = threshold)
  withr::defer(utils::Rprofmem(NULL))
  fn(x)
  utils::Rprofmem(NULL)
  lines <- grep("^[0-9]+ :", readLines(file), value = TRUE)
  as.numeric(sub(" :.*", "", lines))
}

quarter_times <- function() seq(1900, by = 0.25, length.out = n)

# A wrapper of a payload that another variable holds, as attr<- makes for a
# shared vector.
shared_wrapper <- function() {
  p <- quarter_times() + 0
  x <- p
  attr(x, "unit") <- "year"
  list(x = x, other = p)
}

test_that("one call allocates its result at most, and in place nothing", {
  skip_if_not(capabilities("profmem"), "R was built without memory profiling")
  one <- vector_bytes
  cases <- list(
    list(label = "a plain double, copied", fn = quarter_position,
         make = function() list(x = quarter_times() + 0), want = one),
    list(label = "a plain double, in place", fn = set_quarter_position,
         make = function() list(x = quarter_times() + 0), want = numeric()),
    # The coercion makes the result, which is then rewritten: no second copy.
    list(label = "an integer, copied", fn = quarter_position,
         make = function() list(x = seq_len(n) + 0L), want = one),
    list(label = "an integer, in place",
         fn = function(x) {
           suppressWarnings(set_quarter_position(x), classes = "plovenix_warning_copy")
         },
         make = function() list(x = seq_len(n) + 0L), want = one),
    list(label = "a time() index, copied", fn = quarter_position,
         make = function() list(x = time(ts(double(n), start = 1900, frequency = 4))),
         want = one),
    # time() hands out a wrapper whose payload is shared.
    list(label = "a time() index, in place", fn = set_quarter_position,
         make = function() list(x = time(ts(double(n), start = 1900, frequency = 4))),
         want = one),
    list(label = "a wrapper of a shared payload, copied", fn = quarter_position,
         make = shared_wrapper, want = one),
    list(label = "a wrapper of a shared payload, in place", fn = set_quarter_position,
         make = shared_wrapper, want = one),
    list(label = "the same wrapper, a second call in place", fn = set_quarter_position,
         make = function() {
           made <- shared_wrapper()
           set_quarter_position(made$x)
           made
         }, want = numeric())
  )
  if (requireNamespace("zoo", quietly = TRUE)) {
    cases[[length(cases) + 1]] <- list(
      label = "a zoo yearqtr, copied", fn = quarter_position,
      make = function() list(x = zoo::as.yearqtr(quarter_times())), want = one
    )
  }
  # The seed exists and the R functions are compiled before anything counts.
  quarter_position(2020.25)
  set_quarter_position(2020.25)
  for (case in cases) {
    made <- case$make()
    got <- large_allocations(case$fn, made$x)
    expect_identical(got, case$want, label = case$label)
  }
})
