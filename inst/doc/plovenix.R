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

## ----quarterly-plot, fig.width = 6, fig.height = 3.5, fig.alt = "Quarter positions of the time index of UKgas, which step through 1, 2, 3, 4 in every year, drawn over the cycle of the series."----
plot(time(UKgas), q, type = "s", xlim = c(1960, 1966), ylim = c(0.5, 4.5),
     xlab = "time(UKgas)", ylab = "quarter",
     main = "quarter_position(time(UKgas)) and cycle(UKgas)")
points(time(UKgas), cycle(UKgas), pch = 1)
legend("bottomright", c("quarter_position()", "cycle()"), lty = c(1, NA),
       pch = c(NA, 1), bty = "n")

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
quarter_number(d, type = "date_first")
quarter_number(d, type = "date_last", fiscal_start = 7)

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

