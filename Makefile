# Development tasks, grouped by what they are for; `make help` lists them.
# Missing R packages are installed first (tools/deps.sh). `make install`
# and `make demo` install plovenix into the project-local library .lib;
# `make test` leaves its copy in plovenix.Rcheck.

PKG     := plovenix
VERSION := $(shell sed -n 's/^Version: //p' DESCRIPTION)
TARBALL := $(PKG)_$(VERSION).tar.gz
LIB     := $(CURDIR)/.lib
RENV    := R_LIBS=$(LIB) NOT_CRAN=true
# What the scripts in tools/ that run a target's recipe read.
export PKG TARBALL LIB CLANG_LIB SAN_LIB
SOURCES := DESCRIPTION NAMESPACE $(wildcard R/*.R src/*.cpp src/*.h man/*.Rd \
           tests/*.R tests/testthat/*.R demo/* vignettes/*)
# Everything else that goes into the tarball, .Rbuildignore deciding what
# does; the directories too (as dir/., apart from the targets of the same
# name), so that removing a file rebuilds it.
SOURCES += .Rbuildignore NEWS.md README.md $(wildcard src/Makevars* man/figures/* \
           tests/testthat/* tests/testthat/_snaps/* inst/* \
           $(addsuffix /.,src R man man/figures tests tests/testthat \
           tests/testthat/_snaps demo inst vignettes))

.PHONY: all help deps build install docs demo test check bench clean \
        kernel-test kernel-aarch64 kernel-mingw kernel-paths-r \
        sanitize valgrind torture memory long-vectors clang nosuggests check-cran symbols \
        check-r-bullseye check-r-trixie check-r-sid docs-releases vignette-static lint format coverage bench-alloc \
        site site-check

all: test

help:  ## this list
	@awk -F':.*## ' '/^# ---- /{ sub(/^# ---- /, ""); sub(/ -+$$/, ""); print "\n" $$0 } \
	  /^[$$()A-Za-z0-9_%:= -]+:.*## / { if ($$1 ~ /R_SUITES/) $$1 = "check-r-SUITE"; printf "  %-18s %s\n", $$1, $$2 }' $(MAKEFILE_LIST)

# ---- Build -----------------------------------------------------------------

deps:  ## install the R packages (and pandoc) that the tasks need
	@tools/deps.sh $(LIB)

# The vignette goes in as kept in inst/doc (see vignette-static), as
# README's install command builds it; R CMD check renders it afresh.
$(TARBALL): $(SOURCES)
	R CMD build --no-build-vignettes --no-manual .

build: $(TARBALL)  ## the source tarball, the rendered vignette included

INSTALLED := $(LIB)/$(PKG)/DESCRIPTION

# Reinstalls only when the tarball has changed since the last install.
$(INSTALLED): $(TARBALL)
	$(RENV) R CMD INSTALL --no-test-load -l $(LIB) $(TARBALL)

install: deps $(INSTALLED)  ## install the tarball into .lib

# The vignette as R CMD build renders it, kept in the tree (inst/doc and
# its index, build/vignette.rds), so that a build without knitr and
# rmarkdown (README's install command, `R CMD build --no-build-vignettes`)
# still ships it and vignette("plovenix") finds it after install. Run
# after changing vignettes/; make docs-releases fails while it is stale.
VIGNETTE_DIR := $(CURDIR)/.vignette
vignette-static: deps  ## render the vignette into inst/doc, for builds without knitr
	rm -rf $(VIGNETTE_DIR) && mkdir -p $(VIGNETTE_DIR) build inst/doc
	cd $(VIGNETTE_DIR) && R CMD build --no-manual $(CURDIR)
	tar -xzf $(VIGNETTE_DIR)/$(TARBALL) -C $(VIGNETTE_DIR) $(PKG)/build/vignette.rds $(PKG)/inst/doc
	cp $(VIGNETTE_DIR)/$(PKG)/build/vignette.rds build/
	rm -f inst/doc/* && cp $(VIGNETTE_DIR)/$(PKG)/inst/doc/* inst/doc/
	rm -rf $(VIGNETTE_DIR)

# Needs roxygen2.
docs:  ## regenerate NAMESPACE and man/ from the roxygen comments
	Rscript -e 'roxygen2::roxygenise(load_code = roxygen2::load_source)'

# The demo needs only R, Rcpp and a compiler: it installs what Imports and
# LinkingTo name, and a tarball built as README's install command builds
# it, in a directory of its own, so that the other targets' tarball, made
# with all of DESCRIPTION's packages at hand, is not taken for it.
DEMO_DIR := $(CURDIR)/.demo
demo:  ## run the demo on R's quarterly data sets (needs only R, Rcpp, a compiler)
	@tools/deps.sh $(LIB) Imports LinkingTo
	rm -rf $(DEMO_DIR) && mkdir -p $(DEMO_DIR)
	cd $(DEMO_DIR) && R CMD build --no-build-vignettes --no-manual $(CURDIR)
	$(RENV) R CMD INSTALL -l $(LIB) $(DEMO_DIR)/$(TARBALL)
	$(RENV) Rscript -e 'demo("quarters", package = "$(PKG)", ask = FALSE, echo = TRUE)'

# ---- Test ------------------------------------------------------------------

test check: deps $(TARBALL)  ## README's test command: R CMD check of the tarball, tests included
	$(RENV) _R_CHECK_FORCE_SUGGESTS_=false R CMD check --no-manual $(TARBALL)

# The kernel's bit-for-bit test of every path the CPU runs, in place and
# copying: natively (also built with a path forced), for AArch64 under
# qemu-user, for Windows under wine; and the R test suite once per path.
# Each target installs the Debian packages it lacks and ends on one summed
# "N passed, N failed" line.
KERNEL_SRC    := $(wildcard src/kernel*.cpp) src/calendar.cpp
KERNEL_FLAGS  := -std=c++11 -O2 -Wall -Wextra -pedantic -Isrc
KERNEL_TEST   := tests/kernel/kernel_paths.cpp
KERNEL_BUILD  := tests/kernel/build
# Forced names of two and three tokens, and one that names no path.
KERNEL_FORCED := sse4.1 avx2+fma bogus
# Outside the tree: a wine prefix is large, and R CMD build copies the tree.
WINE_PREFIX   := /tmp/plovenix-wine-$(shell id -u)
KPATHS_DIR    := $(CURDIR)/.kernel-paths

tests/kernel/kernel-paths: $(KERNEL_TEST) $(KERNEL_SRC) $(wildcard src/kernel*.h src/calendar*.h)
	$(CXX) $(KERNEL_FLAGS) -o $@ $(KERNEL_TEST) $(KERNEL_SRC)

export KERNEL_FLAGS KERNEL_TEST KERNEL_SRC KERNEL_BUILD KERNEL_FORCED WINE_PREFIX KPATHS_DIR

kernel-test: tests/kernel/kernel-paths  ## the kernel bit for bit on every path this CPU runs, and forced paths
	@CXX='$(CXX)' tools/kernel-test.sh

kernel-aarch64:  ## the kernel test for AArch64 (gcc and clang) under qemu-user
	@tools/kernel-aarch64.sh

kernel-mingw:  ## the kernel test for Windows (MinGW-w64) under wine
	@tools/kernel-mingw.sh

kernel-paths-r: deps $(TARBALL) tests/kernel/kernel-paths  ## the R suite once per kernel path, and a forced unknown path
	@tools/kernel-paths-r.sh


# ---- Check: other builds, other R releases, style --------------------------

CLANG_LIB := $(CURDIR)/.lib-clang
clang: deps $(TARBALL)  ## the package built with clang++, and the R suite on that build
	@tools/clang-check.sh


# The check without suggested packages, as CRAN runs it: R makes only the
# hard dependencies, testthat and what testthat needs visible to the tests.
# The vignette needs rmarkdown, a suggested package, to be rebuilt; the
# other checks rebuild it.
NS_OUT := $(CURDIR)/.check-nosuggests
nosuggests: deps $(TARBALL)  ## R CMD check with only the hard dependencies visible
	rm -rf $(NS_OUT) && mkdir -p $(NS_OUT)
	-$(RENV) _R_CHECK_DEPENDS_ONLY_=true _R_CHECK_FORCE_SUGGESTS_=false \
	  R CMD check --no-manual --no-build-vignettes --output=$(NS_OUT) $(TARBALL)
	tools/check-result.sh $(NS_OUT)/$(PKG).Rcheck

# R CMD check --as-cran, without the network: the incoming checks that ask a
# repository and the clock check are off. pandoc lets README and NEWS be
# checked, LaTeX and tidy the PDF and HTML manuals, qpdf the vignette's
# size; the PDF manual is set in Times, since Inconsolata comes only with
# Debian's 1.4 GB font collection.
# Any ERROR or WARNING fails, and so does a NOTE other than the registration
# one, which comes from finding the entries by name on purpose.
CRAN_OUT   := $(CURDIR)/.check-cran
CRAN_NOTES := registration
check-cran: deps $(TARBALL)  ## R CMD check --as-cran, without the network
	@command -v pandoc >/dev/null || tools/apt-install.sh pandoc
	@command -v tidy >/dev/null || tools/apt-install.sh tidy
	@command -v qpdf >/dev/null || tools/apt-install.sh qpdf
	@command -v pdflatex >/dev/null || tools/apt-install.sh texlive-latex-base \
	  texlive-latex-recommended texlive-fonts-recommended
	rm -rf $(CRAN_OUT) && mkdir -p $(CRAN_OUT)
	-_R_CHECK_CRAN_INCOMING_REMOTE_=false _R_CHECK_SYSTEM_CLOCK_=false \
	  R_RD4PDF=times,hyper R_LIBS=$(LIB) \
	  R CMD check --as-cran --output=$(CRAN_OUT) $(TARBALL)
	tools/check-result.sh $(CRAN_OUT)/$(PKG).Rcheck $(CRAN_NOTES)

# The dynamic symbols of the installed library: exactly the .Call entries,
# the useDynLib() lines of NAMESPACE, and the design's routines, exported
# as ordinary functions, nothing of the kernel or of Rcpp.
ROUTINES := rcpp_qtback rcpp_qtcopy
SYMBOLS  := ${shell sed -n 's/^useDynLib($(PKG), *\([^)]*\))$$/\1/p' NAMESPACE | tr , ' '} \
            $(ROUTINES)
symbols: install  ## the library exports its .Call entries and routines only
	tools/check-symbols.sh $(LIB)/$(PKG)/libs/$(PKG).so $(SYMBOLS)


# R CMD check --as-cran in a Debian root of another suite, with its own R
# and Rcpp: bullseye's R 4.0 (the oldest supported), trixie's R 4.5 and
# sid's R 4.6. Roots are built on first use in $$PLOVENIX_ROOTS (default
# /var/cache/plovenix-roots) and reused; building one needs root.
R_SUITES := bullseye trixie sid
$(R_SUITES:%=check-r-%): check-r-%: $(TARBALL)  ## R CMD check --as-cran on R 4.0, 4.5 or 4.6
	tools/check-in-root.sh $(TARBALL) $* $(CURDIR)/.check-$*

# README's ```r blocks, run on every R that CI checks, print their `#>`
# lines; the help pages' examples print on each root what they print here.
# Needs root, as the checks in the roots do.
docs-releases: install  ## README's examples and the help's on R 4.0, 4.2, 4.5 and 4.6
	tools/docs-releases.sh $(TARBALL) $(R_SUITES)

# Style by tools: lintr with .lintr on the R code, clang-format with
# .clang-format on the C++. `make format` applies the C++ style.
CXX_STYLED := $(wildcard src/*.cpp src/*.h tests/kernel/*.cpp bench/*.cpp)
lint: deps  ## lintr and clang-format report nothing
	@command -v clang-format >/dev/null || tools/apt-install.sh clang-format
	Rscript tools/lint.R $(CXX_STYLED)

format:  ## apply clang-format to the C++
	clang-format -i $(CXX_STYLED)

coverage: deps  ## line coverage of the R code and the C++ by the test suite (covr)
	$(RENV) Rscript tools/coverage.R

# ---- Instrumented runs -----------------------------------------------------

SAN_LIB := $(CURDIR)/.lib-sanitize
sanitize: deps $(TARBALL)  ## the R suite under AddressSanitizer and UBSan, built without NDEBUG
	@CXX='$(CXX)' tools/sanitize.sh

# The test suite under valgrind's memcheck; any error fails the target. R's own
# start-up reports nothing here, so no suppressions are needed.
valgrind: install  ## the R suite under valgrind's memcheck
	PLOVENIX_INSTRUMENTED=valgrind $(RENV) R --vanilla -d \
	  "valgrind --error-exitcode=3" \
	  -f tools/run-tests.R --args $(LIB)

# The full forms of two tests that the default suite runs short: the
# collection-safety cases with the garbage collector tortured at every
# allocation of a call, rejected calls and the calendar included; and the
# memory that failed calls keep, over fifty times the default suite's calls.
torture: install  ## the collection-safety cases with gctorture at every allocation
	PLOVENIX_TORTURE_WAITS=80 $(RENV) Rscript tools/run-tests.R $(LIB) gc

memory: install  ## failed calls keep no memory, over fifty times the default suite's calls
	PLOVENIX_MEMORY_SCALE=10 $(RENV) Rscript tools/run-tests.R $(LIB) failed-calls

# Needs 20 GiB of available memory; the test says so and skips without it.
long-vectors: install  ## vectors of 2^31 elements and more (needs 20 GiB free)
	PLOVENIX_TEST_LONG_VECTORS=true $(RENV) Rscript tools/run-tests.R $(LIB) long-vectors


# ---- Site ------------------------------------------------------------------

# The documentation site, built offline with pkgdown (Debian's as root) from
# the installed copy, into docs/; the site's scripts from npm (tools/site.sh).
site: install  ## the documentation site, built offline with pkgdown into docs/
	@tools/site.sh $(LIB)

# Every page in headless Chromium: console errors, local links, images,
# examples with their output; and no figure drawn by plot.ts() from two
# series, in the vignettes or the help's examples.
site-check: site  ## the site's pages checked in headless Chromium, and its figures
	@tools/site-check.sh $(LIB)

# ---- Bench -----------------------------------------------------------------

bench: install  ## time against base R, the peers and the floors; rewrites README's figures and CONTRIBUTING's tables
	$(RENV) Rscript bench/run.R
	$(RENV) Rscript bench/classes.R
	$(RENV) Rscript bench/quarter-number.R
	$(RENV) Rscript bench/calendar.R

# Needs root for the Debian roots, as the checks on other R releases do.
bench-alloc: install  ## allocations and the fixed cost of a call, on every R that CI checks
	tools/bench-allocations.sh $(TARBALL) bullseye trixie sid

# ---- Clean -----------------------------------------------------------------

clean:  ## remove every build product and check directory
	rm -rf $(PKG).Rcheck $(PKG)_*.tar.gz src/*.o src/*.so src/*.dll \
	  $(KERNEL_BUILD) $(KPATHS_DIR) tests/kernel/kernel-paths \
	  $(SAN_LIB) .sanitize.log $(CLANG_LIB) .clang.log $(NS_OUT) $(CRAN_OUT) \
	  .check-bullseye .check-trixie .check-sid .docs-releases .demo docs .site-lib
