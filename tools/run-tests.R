# Runs the test suite against the copy of plovenix installed in the library
# given as the first argument; used by the sanitizer, valgrind and torture
# targets. A second argument limits the run to one test file.
args <- commandArgs(trailingOnly = TRUE)
library(plovenix, lib.loc = args[[1]])
library(testthat)
filter <- if (length(args) > 1) args[[2]]
# In an environment whose parent is the namespace, as R CMD check runs them.
testthat::test_dir("tests/testthat", filter = filter, reporter = "check",
                   package = "plovenix", load_package = "installed",
                   stop_on_failure = TRUE)
