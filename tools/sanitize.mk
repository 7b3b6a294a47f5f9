# Compiler flags for `make sanitize`, read as a user Makevars after R's own.
# NDEBUG stays defined, as R defines it: without it, Rcpp aborts the process
# on a type its conversion rejects, where it throws in every real build.
CXXFLAGS = -g -O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
LDFLAGS = -fsanitize=address,undefined
