# Line coverage of the R code and of the C++ by the test suite, with covr
# (which builds the library with gcov). Prints each figure and the lines
# that no test reaches, and writes the figures into CONTRIBUTING.md.
cov <- covr::package_coverage(".", type = "tests", quiet = TRUE,
                              install_path = file.path(tempdir(), "cov-lib"))
lines <- covr::tally_coverage(cov, by = "line")
share <- function(rows) {
  sprintf("%.1f %% of %d lines", 100 * mean(rows$value > 0), nrow(rows))
}
is_r <- grepl("^R/", lines$filename)
cat("R:  ", share(lines[is_r, ]), "\n")
cat("C++:", share(lines[!is_r, ]), "\n")
figure <- sprintf("%s of the R code and %s of the C++, last measured on R %s.",
                  share(lines[is_r, ]), share(lines[!is_r, ]), getRversion())
doc <- readLines("CONTRIBUTING.md")
at <- grep("^<!-- coverage:(start|end)", doc)
writeLines(c(doc[seq_len(at[[1]])], figure, doc[at[[2]]:length(doc)]), "CONTRIBUTING.md")
missed <- lines[lines$value == 0, c("filename", "line")]
cat("\nNot reached:\n")
for (f in unique(missed$filename)) {
  cat(" ", f, ":", paste(missed$line[missed$filename == f], collapse = ", "), "\n")
}
