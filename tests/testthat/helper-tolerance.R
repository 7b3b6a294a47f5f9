# The tolerance rule of quarter_number() in base R, the truth for decimal
# times; bench/ sources this file too.

# The whole number nearest 4 * x where x lies within eps of it / 4, else
# floor(4 * x); mod 4, plus 1. From 2^52 on every double is whole, and
# 4 * x may overflow.
base_number <- function(x, eps = 1e-5) {
  w <- 4 * x
  k <- ifelse(abs(w - round(w)) <= 4 * eps, round(w), floor(w))
  q <- as.integer(k - 4 * floor(k / 4)) + 1L
  q[abs(x) >= 2^52] <- 1L
  q[!is.finite(x)] <- NA_integer_
  q
}

# The year and quarter by the same rule, for a year that starts in month
# `fs`: the boundary counted, k, of x less the months before `fs`.
base_year_quarter <- function(x, eps = 1e-5, fs = 1) {
  w <- 4 * (x - (fs - 1) / 12)
  k <- ifelse(abs(w - round(w)) <= 4 * eps, round(w), floor(w))
  k %/% 4 + (fs != 1) + (k %% 4 + 1) / 10
}
