# The ```r blocks of README.md, for tools/docs-releases.sh.
#
#   Rscript tools/doc-blocks.R code README OUT
#     writes OUT: the blocks' code (their `#>` lines dropped), a marker line
#     printed before each block, for R's own top level to run.
#   Rscript tools/doc-blocks.R compare README ACTUAL LABEL
#     compares what R printed (ACTUAL) with the blocks' `#>` lines, block
#     by block, trailing spaces aside; prints one line per block, a diff
#     for each that differs, and "N passed, N failed".
args <- commandArgs(trailingOnly = TRUE)
marker <- "#### plovenix block "

blocks <- function(path) {
  lines <- readLines(path, encoding = "UTF-8")
  open <- grep("^```r\\s*$", lines)
  close <- grep("^```\\s*$", lines)
  lapply(open, function(o) {
    end <- close[close > o][1]
    body <- lines[seq_len(end - o - 1) + o]
    out <- grepl("^#>", body)
    list(line = o, code = body[!out], expected = sub("^#> ?", "", body[out]))
  })
}

trim <- function(x) {
  x <- sub("\\s+$", "", x)
  # Blank lines at either end of a block's output carry nothing.
  while (length(x) && !nzchar(x[1])) x <- x[-1]
  while (length(x) && !nzchar(x[length(x)])) x <- x[-length(x)]
  x
}

if (args[1] == "code") {
  b <- blocks(args[2])
  # Messages, warnings and errors go where the printed values go, in order.
  code <- c("sink(stdout(), type = \"message\")",
            unlist(lapply(seq_along(b), function(i) {
              c(sprintf("cat(\"%s%d\\n\")", marker, i), b[[i]]$code)
            })))
  writeLines(code, args[3])
} else if (args[1] == "compare") {
  b <- blocks(args[2])
  actual <- readLines(args[3], encoding = "UTF-8")
  label <- args[4]
  at <- match(paste0(marker, seq_along(b)), actual)
  ends <- c(at[-1] - 1, length(actual))
  passed <- 0
  failed <- 0
  for (i in seq_along(b)) {
    got <- if (is.na(at[i])) "(the block did not run)" else
      trim(actual[seq_len(ends[i] - at[i]) + at[i]])
    want <- trim(b[[i]]$expected)
    if (identical(got, want)) {
      passed <- passed + 1
      cat(sprintf("ok     %s: README block at line %d\n", label, b[[i]]$line))
    } else {
      failed <- failed + 1
      cat(sprintf("FAILED %s: README block at line %d prints\n", label, b[[i]]$line))
      writeLines(paste("   ", got))
      cat("  where README shows\n")
      writeLines(paste("   ", want))
    }
  }
  cat(sprintf("%d passed, %d failed\n", passed, failed))
} else {
  stop("usage: doc-blocks.R code README OUT | compare README ACTUAL LABEL")
}
