# Fills the library given as the first argument with links to the installed
# packages that a check without suggested packages may use, as R CMD check
# picks them for its tests under _R_CHECK_DEPENDS_ONLY_TESTS_: the package's
# Depends, Imports and LinkingTo, the test runner, and their own hard
# dependencies. R's base and recommended packages are left out, since R's own
# library stays on the search path anyway.
lib <- commandArgs(trailingOnly = TRUE)[[1]]
hard <- c("Depends", "Imports", "LinkingTo")
runners <- c("testthat", "tinytest", "RUnit")

desc <- read.dcf("DESCRIPTION")
field_names <- function(field) {
  if (!field %in% colnames(desc)) return(character())
  entries <- trimws(strsplit(desc[, field], ",")[[1]])
  setdiff(sub("[[:space:]]*\\(.*", "", entries[nzchar(entries)]), "R")
}
direct <- unique(c(unlist(lapply(hard, field_names)),
                   intersect(field_names("Suggests"), runners)))

db <- installed.packages()
db <- db[!duplicated(db[, "Package"]), , drop = FALSE]
missing <- setdiff(direct, rownames(db))
if (length(missing))
  stop("not installed: ", toString(missing), "; run `make deps`", call. = FALSE)
recursive <- tools::package_dependencies(direct, db = db, which = hard,
                                         recursive = TRUE)
pkgs <- unique(c(direct, unlist(recursive)))
pkgs <- pkgs[dirname(find.package(pkgs)) != .Library]

dir.create(lib, recursive = TRUE, showWarnings = FALSE)
ok <- file.symlink(find.package(pkgs), file.path(lib, pkgs))
if (!all(ok)) stop("could not link ", toString(pkgs[!ok]), call. = FALSE)
cat("library without suggested packages:", toString(sort(pkgs)), "\n")
