# Compilers for `make clang`, read as a user Makevars after R's own. Every C++
# standard a package may ask for is set, so the build takes clang++ whichever
# one src/ selects; the linkers follow from these.
CC = clang
CXX = clang++ -std=gnu++14
CXX11 = clang++
CXX14 = clang++
CXX17 = clang++
CXX20 = clang++
