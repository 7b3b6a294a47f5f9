# Quarter positions of the time index of R's quarterly data sets.
library(plovenix)

# The time index of a quarterly series is a decimal time: 1960, 1960.25, ...
time(UKgas)[1:8]
quarter_position(time(UKgas))[1:8]

# It agrees with cycle() on every quarterly series in the datasets package
quarterly <- Filter(function(s) is.ts(s) && frequency(s) == 4,
                    mget(ls("package:datasets"), as.environment("package:datasets")))
sapply(quarterly, function(s) {
  identical(as.vector(quarter_position(time(s))), as.double(cycle(s)))
})

# Mean gas consumption per quarter
tapply(UKgas, quarter_number(time(UKgas)), mean)

# The quarter of every month of 30-year monthly series from each month of
# 2018: floor() of the positions is wrong for some months of the series
# that start in April, July and October, quarter_number() for none
wrong <- function(quarter) {
  vapply(1:12, function(month) {
    s <- ts(1:360, start = c(2018, month), frequency = 12)
    sum(quarter(time(s)) != (cycle(s) - 1) %/% 3 + 1)
  }, 0)
}
which(wrong(function(t) floor(quarter_position(t))) > 0)
sum(wrong(quarter_number))

# Fractions between quarters are not rounded; negatives go by the floor
quarter_position(c(2020.1, -0.25, NA, Inf))

# In place: x itself is rewritten (and so is y, which shares its memory)
x <- c(2021, 2021.25, 2021.5, 2021.75)
y <- x
set_quarter_position(x)
x
y
