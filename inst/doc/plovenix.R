## ---- include = FALSE---------------------------------------------------------
knitr::opts_chunk$set(collapse = TRUE, comment = "#>")
has_zoo <- requireNamespace("zoo", quietly = TRUE)
has_dt <- requireNamespace("data.table", quietly = TRUE)

## -----------------------------------------------------------------------------
library(plovenix)

## -----------------------------------------------------------------------------
q <- quarter_position(time(UKgas))
q[1:8]
identical(as.vector(q), as.double(cycle(UKgas)))

## ----quarterly-plot, fig.width = 6, fig.height = 3.5, fig.alt = "The quarter positions of the time index of UKgas from 1960 to 1965 as steps that climb through 1, 2, 3 and 4 in every year and drop back to 1 at each new year, with cycle(UKgas) as a circle at the start of every step."----
# Plain vectors: plot() of a series and a second series would go to
# plot.ts(), which draws one against the other
t <- as.vector(time(UKgas))
six <- t < 1966
plot(t[six], as.vector(q)[six], type = "s", ylim = c(0.5, 5.2), yaxt = "n",
     xlab = "time(UKgas)", ylab = "quarter",
     main = "quarter_position(time(UKgas)) and cycle(UKgas)")
axis(2, at = 1:4, las = 1)
points(t[six], as.vector(cycle(UKgas))[six])
legend("top", c("quarter_position()", "cycle()"), lty = c(1, NA),
       pch = c(NA, 1), horiz = TRUE, bty = "n")

## ---- error = TRUE------------------------------------------------------------
quarter_position(UKgas)

## ---- error = TRUE------------------------------------------------------------
shifted <- time(UKgas) + 0.25
quarter_number(shifted)
quarter_number(as.vector(shifted))[1:8]

## -----------------------------------------------------------------------------
m <- time(ts(1:12, start = c(2020, 1), frequency = 12))
quarter_position(m)
quarter_number(m)

## -----------------------------------------------------------------------------
april <- time(ts(1:360, start = c(2018, 4), frequency = 12))[277]
print(april, digits = 17)
floor(quarter_position(april))

## -----------------------------------------------------------------------------
wrong <- function(quarter) {
  vapply(1:12, function(month) {
    s <- ts(1:360, start = c(2018, month), frequency = 12)
    sum(quarter(time(s)) != (cycle(s) - 1) %/% 3 + 1)
  }, 0)
}
which(wrong(function(t) floor(quarter_position(t))) > 0)
sum(wrong(quarter_number))

## ---- eval = has_zoo, error = TRUE--------------------------------------------
yq <- zoo::as.yearqtr(c("2020 Q1", "2020 Q2", "2021 Q3"))
quarter_position(yq)
ym <- zoo::as.yearmon(c("2020-01", "2020-05", "2020-12"))
quarter_number(ym)
z <- zoo::zoo(c(10.5, 11.25, 9.75), yq)
quarter_position(z)
quarter_position(zoo::index(z))

## ---- eval = has_zoo----------------------------------------------------------
z <- zoo::zoo(c(10, 20, 30, 40), c(2020.25, 2020.5, 2020.75, 2021))
set_quarter_position(zoo::index(z))
zoo::index(z)
length(window(z, start = 2020.5))
stats::lag(z)  # 2020.25 gets 40, the value of 2021

## -----------------------------------------------------------------------------
d <- as.Date(c("2025-02-14", "2025-04-01", "2025-09-30", "2025-12-31"))
quarter_number(d)
quarter_number(d, type = "year.quarter")
quarter_number(d, type = "label")

## -----------------------------------------------------------------------------
quarter_number(d, type = "label", fiscal_start = 7)
quarter_number(d, fiscal_start = 12)

## -----------------------------------------------------------------------------
ny <- as.POSIXct("2025-03-31 23:30", tz = "America/New_York")
quarter_number(ny)
quarter_number(as.POSIXct(format(ny, tz = "UTC"), tz = "UTC"))

## -----------------------------------------------------------------------------
days <- seq(as.Date("2010-01-01"), as.Date("2010-12-31"), by = "day")
decimal <- 2010 + (as.numeric(format(days, "%j")) - 1) / 365
wrong <- quarter_number(decimal) != quarter_number(days)
days[wrong]

## -----------------------------------------------------------------------------
s <- ts(1:8, start = 2010 + 90 / 365, frequency = 4)
q <- quarter_number(time(s))
as.vector(q)
as.vector(cycle(s))
on_grid <- ts(1:8, start = c(2010, 2), frequency = 4)
as.vector(quarter_number(time(on_grid)))

## -----------------------------------------------------------------------------
daily <- ts(1:365, start = 2010, frequency = 365)
q <- quarter_number(time(daily))
days <- seq(as.Date("2010-01-01"), by = "day", length.out = length(daily))
days[as.vector(q) != quarter_number(days)]

## -----------------------------------------------------------------------------
ends <- ifelse(c(TRUE, FALSE), as.Date("2025-05-01"), as.Date("1999-12-31"))
quarter_number(ends)
quarter_number(as.Date(ends, origin = "1970-01-01"))

## -----------------------------------------------------------------------------
df <- data.frame(t = c(2020, 2020.25, 2020.5, 2020.75), sales = 1:4)
df$q <- quarter_position(df$t)
df

## ---- eval = has_dt-----------------------------------------------------------
dt <- data.table::data.table(t = c(2020.25, 2020, 2021, 2020.5))
dt[, q := quarter_position(t)]
dt$q

## ---- eval = has_dt-----------------------------------------------------------
dt <- data.table::data.table(t = c(2020, 2020.25, 2021, 2021.5))
data.table::setkey(dt, t)
set_quarter_position(dt$t)
dt$t
nrow(dt[t == 1])    # one row, though two rows hold 1
sum(dt$t == 1)

## -----------------------------------------------------------------------------
df <- data.frame(t = c(2020.25, 2020.5))
backup <- df
set_quarter_position(df$t)
backup$t

## -----------------------------------------------------------------------------
x <- c(2003.6, 2011.2, 2019.85)
x <- set_quarter_position(x)
x

## -----------------------------------------------------------------------------
i <- c(7L, 12L)
set_quarter_position(i)
i
i <- suppressWarnings(set_quarter_position(i),
                      classes = "plovenix_warning_copy")
i

## -----------------------------------------------------------------------------
g <- function() set_quarter_position(2020.25)
print(g())
print(g())
body(g)

