# Quarter positions of the time index of R's quarterly data sets.
library(plovenix)

# The time index of a quarterly series is a decimal time: 1960, 1960.25, ...
head(time(UKgas), 8)
head(quarter_position(time(UKgas)), 8)

# It agrees with cycle() on every quarterly series in the datasets package
quarterly <- Filter(function(s) is.ts(s) && frequency(s) == 4,
                    mget(ls("package:datasets"), as.environment("package:datasets")))
sapply(quarterly, function(s) {
  identical(as.vector(quarter_position(time(s))), as.double(cycle(s)))
})

# Mean gas consumption per quarter
tapply(UKgas, quarter_position(time(UKgas)), mean)

# Fractions between quarters are not rounded; negatives go by the floor
quarter_position(c(2020.1, -0.25, NA, Inf))

# In place: x itself is rewritten (and so is y, which shares its memory)
x <- c(2021, 2021.25, 2021.5, 2021.75)
y <- x
set_quarter_position(x)
x
y
