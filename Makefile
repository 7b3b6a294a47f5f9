# Development tasks. Everything installs into the project-local library .lib,
# and `make demo` / `make test` install whatever is missing first.

PKG     := plovenix
VERSION := $(shell sed -n 's/^Version: //p' DESCRIPTION)
TARBALL := $(PKG)_$(VERSION).tar.gz
LIB     := $(CURDIR)/.lib
RENV    := R_LIBS=$(LIB) NOT_CRAN=true
SOURCES := DESCRIPTION NAMESPACE $(wildcard R/*.R src/*.cpp src/*.h man/*.Rd \
           tests/*.R tests/testthat/*.R demo/*)

.PHONY: all deps build install demo test check kernel-test bench docs clean

all: test

deps:
	@tools/deps.sh $(LIB)

$(TARBALL): $(SOURCES)
	R CMD build --no-manual --no-build-vignettes .

build: $(TARBALL)

install: deps $(TARBALL)
	$(RENV) R CMD INSTALL --no-test-load -l $(LIB) $(TARBALL)

demo: install
	$(RENV) Rscript -e 'demo("quarters", package = "$(PKG)", ask = FALSE, echo = TRUE)'

# R CMD check of the built tarball, tests included.
test check: deps $(TARBALL)
	$(RENV) _R_CHECK_FORCE_SUGGESTS_=false R CMD check --no-manual $(TARBALL)

# Every vector path this CPU runs, against the scalar formula, bit for bit.
kernel-test:
	$(CXX) -std=c++11 -O2 -Wall -Wextra -pedantic -Isrc -o tests/kernel/kernel-paths \
	  tests/kernel/kernel_paths.cpp src/kernel.cpp src/kernel_x86.cpp
	tests/kernel/kernel-paths

bench: install
	$(RENV) Rscript bench/run.R

# Regenerates NAMESPACE and man/ from the roxygen comments (needs roxygen2).
docs:
	Rscript -e 'roxygen2::roxygenise(load_code = roxygen2::load_source)'

clean:
	rm -rf $(PKG).Rcheck $(PKG)_*.tar.gz src/*.o src/*.so tests/kernel/kernel-paths
