library(testthat)
library(plovenix)

test_check("plovenix")
