# lintr over the package's R code, tests, tools, benchmarks and vignette,
# with the settings of .lintr, and clang-format's check of the C++ files
# given as arguments, with .clang-format. Ends with "N passed, N failed":
# one per file.
files <- c(list.files(c("R", "tests", "tools", "bench"), "\\.R$", recursive = TRUE,
                      full.names = TRUE),
           list.files("vignettes", "\\.Rmd$", full.names = TRUE))
files <- files[!grepl("_snaps", files)]
bad <- 0L
for (f in files) {
  lints <- lintr::lint(f)
  if (length(lints)) {
    print(lints)
    bad <- bad + 1L
  }
}
cxx <- commandArgs(trailingOnly = TRUE)
for (f in cxx) {
  if (system2("clang-format", c("--dry-run", "--Werror", shQuote(f))) != 0) bad <- bad + 1L
}
files <- c(files, cxx)
cat(sprintf("%d passed, %d failed\n", length(files) - bad, bad))
quit(status = bad > 0)
