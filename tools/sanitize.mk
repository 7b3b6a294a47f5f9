# Compiler flags for `make sanitize`, read as a user Makevars after R's own.
# -UNDEBUG keeps assertions and debug-only aborts, so that they surface here.
CXXFLAGS = -g -O1 -UNDEBUG -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
LDFLAGS = -fsanitize=address,undefined
