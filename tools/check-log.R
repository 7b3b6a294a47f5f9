# Fails on every ERROR and WARNING of an R CMD check, and on every NOTE
# that matches none of the patterns given after the check directory.
# rcmdcheck reads the check's own log.
args <- commandArgs(trailingOnly = TRUE)
log <- file.path(args[[1]], "00check.log")
if (!file.exists(log)) {
  cat("no check log:", log, "\n")
  quit(status = 1)
}
res <- rcmdcheck::parse_check(log)
allowed <- vapply(res$notes, function(note) any(vapply(args[-1], grepl, NA, note)), NA)
report <- function(kind, items) {
  for (item in items) cat(kind, ":\n", item, "\n\n", sep = "")
}
report("ERROR", res$errors)
report("WARNING", res$warnings)
report("Not allowed NOTE", res$notes[!allowed])
report("Allowed NOTE", res$notes[allowed])
bad <- length(res$errors) + length(res$warnings) + sum(!allowed)
cat(sprintf("R CMD check: %d errors, %d warnings, %d notes (%d allowed)\n",
            length(res$errors), length(res$warnings), length(res$notes), sum(allowed)))
quit(status = bad > 0)
