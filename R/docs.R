# Help text made from the class rules, which only `make docs` runs.

# The classes as they are named in the help: `Date`, data.table's `IDate`.
doc_class_names <- function(rules = rules_of("quarter_position")) {
  ifelse(nzchar(rules$from), sprintf("%s's `%s`", rules$from, rules$class),
         sprintf("`%s`", rules$class))
}

# The refused classes for the help, in roxygen's markdown, narrow enough for
# help at 80 columns: a table of what each class holds, then the advice as
# a list, one item for the classes that share it.
doc_refused_table <- function() {
  rules <- rules_of("quarter_position")
  advice <- advice_for(rules, "quarter_position")
  names <- doc_class_names(rules)
  groups <- split(names, factor(advice, levels = unique(advice)))
  paste(c(
    "| Class of `x` | What its numbers are |",
    "|---|---|",
    sprintf("| %s | %s |", names, sub("^(counts|holds|keeps|is) ", "", rules$stores)),
    "",
    "What to do instead:",
    sprintf("* %s: %s", vapply(groups, doc_and, ""), names(groups))
  ), collapse = "\n")
}

# "a, b and c".
doc_and <- function(names) {
  if (length(names) == 1L) return(names)
  paste0(paste(names[-length(names)], collapse = ", "), " and ", names[length(names)])
}

# The refused classes as one sentence's list.
doc_refused_list <- function() doc_and(doc_class_names())
