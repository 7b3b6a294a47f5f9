# The base R formula that the compiled transform must match bit for bit.
base_quarter <- function(x) 4 * (x - floor(x)) + 1

# Memory address of an R object, to tell "the same object" from "an equal
# copy".
address <- function(x) {
  sub(" .*", "", utils::capture.output(.Internal(inspect(x, 0L)))[[1]])
}

# Saves the global random-number state and restores it when `env` ends.
local_rng_state <- function(env = parent.frame()) {
  had_seed <- exists(".Random.seed", envir = globalenv(), inherits = FALSE)
  seed <- if (had_seed) get(".Random.seed", envir = globalenv())
  withr::defer(
    if (had_seed) {
      assign(".Random.seed", seed, envir = globalenv())
    } else if (exists(".Random.seed", envir = globalenv(), inherits = FALSE)) {
      rm(".Random.seed", envir = globalenv())
    },
    envir = env
  )
}
