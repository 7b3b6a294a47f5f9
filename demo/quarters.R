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

# The quarter of every month of a long monthly series, where floor() of the
# positions is wrong for some months
s <- ts(1:360, start = c(2018, 4), frequency = 12)
sum(quarter_number(time(s)) != (cycle(s) - 1) %/% 3 + 1)
sum(floor(quarter_position(time(s))) != (cycle(s) - 1) %/% 3 + 1)

# Fractions between quarters are not rounded; negatives go by the floor
quarter_position(c(2020.1, -0.25, NA, Inf))

# In place: x itself is rewritten (and so is y, which shares its memory)
x <- c(2021, 2021.25, 2021.5, 2021.75)
y <- x
set_quarter_position(x)
x
y
