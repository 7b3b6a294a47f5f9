# Runs the test suite as a check without suggested packages does: only the
# library given as the first argument (made by hard-deps-lib.R, plovenix
# installed into it) and R's own library are searched. Before the tests it
# makes sure of that, and that no suggested package can be loaded apart from
# the test runner and what the runner itself depends on.
args <- commandArgs(trailingOnly = TRUE)
lib <- normalizePath(args[[1]])
paths <- normalizePath(.libPaths())
if (!identical(paths, c(lib, normalizePath(.Library))))
  stop("libraries searched: ", toString(paths), call. = FALSE)

suggests <- trimws(strsplit(packageDescription("plovenix", lib)$Suggests, ",")[[1]])
suggests <- sub("[[:space:]]*\\(.*", "", suggests[nzchar(suggests)])
runner_deps <- tools::package_dependencies("testthat", db = installed.packages(lib),
                                           which = c("Depends", "Imports", "LinkingTo"),
                                           recursive = TRUE)[[1]]
kept <- intersect(suggests, c("testthat", runner_deps))
absent <- setdiff(suggests, kept)
leaked <- absent[vapply(absent, requireNamespace, logical(1), quietly = TRUE)]
if (length(leaked))
  stop("suggested packages visible: ", toString(leaked), call. = FALSE)
cat("libraries:", toString(paths), "\n")
cat("suggested packages absent:", toString(absent), "\n")
cat("suggested packages present for testthat:", toString(kept), "\n")

source("tools/run-tests.R")
