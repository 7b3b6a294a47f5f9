# Compiler flags for `make sanitize`, read as a user Makevars after R's own.
CXXFLAGS = -g -O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
LDFLAGS = -fsanitize=address,undefined
