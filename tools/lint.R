# lintr over every R file and R Markdown file of the repository, with the
# settings of .lintr, and clang-format's check of the C++ files given as
# arguments, with .clang-format. Hidden directories (libraries, check
# output), R CMD check's own copy and the rendered vignette in inst/doc,
# which knitr writes, are left out. Ends with "N passed, N
# failed": one per file.
files <- list.files(".", "\\.(R|r|Rmd)$", recursive = TRUE)
files <- files[!grepl("(^|/)_snaps/|^[^/]*\\.Rcheck/|^inst/doc/", files)]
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
