# Reads an R CMD check log (first argument) and fails on every ERROR and
# WARNING, and on every NOTE whose text matches none of the patterns given
# after it. Prints each finding in full and ends with "N passed, N failed",
# counting one per check.
args <- commandArgs(trailingOnly = TRUE)
allowed <- args[-1]
if (!file.exists(args[[1]])) {
  cat("no check log:", args[[1]], "\n0 passed, 1 failed\n")
  quit(status = 1)
}
log <- readLines(args[[1]], warn = FALSE)
status <- grep("^Status:", log, value = TRUE)
done <- grep("^\\* DONE", log)
if (length(done)) log <- log[seq_len(done[[1]] - 1L)]
starts <- grep("^\\* ", log)
ends <- c(starts[-1] - 1L, length(log))
passed <- 0L
failed <- 0L
for (k in seq_along(starts)) {
  text <- log[starts[k]:ends[k]]
  verdict <- regmatches(text, regexpr("(OK|NOTE|WARNING|ERROR)$", text))
  if (!length(verdict)) next
  verdict <- verdict[[1]]
  ok <- verdict == "OK" ||
    verdict == "NOTE" && any(vapply(allowed, grepl, logical(1), paste(text, collapse = "\n")))
  if (verdict != "OK")
    cat(if (ok) "Allowed " else "Not allowed ", verdict, ":\n", paste(text, collapse = "\n"), "\n\n", sep = "")
  if (ok) passed <- passed + 1L else failed <- failed + 1L
}
cat(status, "\n")
cat(passed, " passed, ", failed, " failed\n", sep = "")
quit(status = failed > 0)
