# Development tasks, grouped by what they are for; `make help` lists them.
# Missing R packages are installed first (tools/deps.sh). `make install`
# and `make demo` install plovenix into the project-local library .lib;
# `make test` leaves its copy in plovenix.Rcheck.

PKG     := plovenix
VERSION := $(shell sed -n 's/^Version: //p' DESCRIPTION)
TARBALL := $(PKG)_$(VERSION).tar.gz
LIB     := $(CURDIR)/.lib
RENV    := R_LIBS=$(LIB) NOT_CRAN=true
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
        sanitize valgrind torture clang nosuggests check-cran symbols \
        check-r-bullseye check-r-trixie check-r-sid lint format coverage bench-alloc

all: test

help:  ## this list
	@awk -F':.*## ' '/^# ---- /{ sub(/^# ---- /, ""); sub(/ -+$$/, ""); print "\n" $$0 } \
	  /^[$$()A-Za-z0-9_%:= -]+:.*## / { if ($$1 ~ /R_SUITES/) $$1 = "check-r-SUITE"; printf "  %-18s %s\n", $$1, $$2 }' $(MAKEFILE_LIST)

# ---- Build -----------------------------------------------------------------

deps:  ## install the R packages (and pandoc) that the tasks need
	@tools/deps.sh $(LIB)

$(TARBALL): $(SOURCES)
	R CMD build --no-manual .

build: $(TARBALL)  ## the source tarball, vignette included

INSTALLED := $(LIB)/$(PKG)/DESCRIPTION

# Reinstalls only when the tarball has changed since the last install.
$(INSTALLED): $(TARBALL)
	$(RENV) R CMD INSTALL --no-test-load -l $(LIB) $(TARBALL)

install: deps $(INSTALLED)  ## install the tarball into .lib

# Needs roxygen2.
docs:  ## regenerate NAMESPACE and man/ from the roxygen comments
	Rscript -e 'roxygen2::roxygenise(load_code = roxygen2::load_source)'

demo: install  ## run the demo on R's quarterly data sets
	$(RENV) Rscript -e 'demo("quarters", package = "$(PKG)", ask = FALSE, echo = TRUE)'

# ---- Test ------------------------------------------------------------------

test check: deps $(TARBALL)  ## README's test command: R CMD check of the tarball, tests included
	$(RENV) _R_CHECK_FORCE_SUGGESTS_=false R CMD check --no-manual $(TARBALL)

# The kernel's bit-for-bit test of every path the CPU runs, in place and
# copying: natively (also built with a path forced), for AArch64 under
# qemu-user, for Windows under wine; and the R test suite once per path.
# Each target installs the Debian packages it lacks and ends on one summed
# "N passed, N failed" line.
KERNEL_SRC    := $(wildcard src/kernel*.cpp)
KERNEL_FLAGS  := -std=c++11 -O2 -Wall -Wextra -pedantic -Isrc
KERNEL_TEST   := tests/kernel/kernel_paths.cpp
KERNEL_BUILD  := tests/kernel/build
# Forced names of two and three tokens, and one that names no path.
KERNEL_FORCED := sse4.1 avx2+fma bogus
# Outside the tree: a wine prefix is large, and R CMD build copies the tree.
WINE_PREFIX   := /tmp/plovenix-wine-$(shell id -u)
KPATHS_DIR    := $(CURDIR)/.kernel-paths

tests/kernel/kernel-paths: $(KERNEL_TEST) $(KERNEL_SRC) $(wildcard src/kernel*.h src/quarter_kernel.h)
	$(CXX) $(KERNEL_FLAGS) -o $@ $(KERNEL_TEST) $(KERNEL_SRC)

kernel-test: tests/kernel/kernel-paths  ## the kernel bit for bit on every path this CPU runs, and forced paths
	@mkdir -p $(KERNEL_BUILD); rm -f $(KERNEL_BUILD)/native-*.log; rc=0; \
	tools/run-logged.sh native $(KERNEL_BUILD)/native-default.log \
	  tests/kernel/kernel-paths || rc=1; \
	for p in $(KERNEL_FORCED); do \
	  $(CXX) $(KERNEL_FLAGS) -DPLOVENIX_KERNEL=$$p -o $(KERNEL_BUILD)/forced-$$p \
	    $(KERNEL_TEST) $(KERNEL_SRC) && \
	  tools/run-logged.sh "forced $$p" $(KERNEL_BUILD)/native-$$p.log \
	    $(KERNEL_BUILD)/forced-$$p || rc=1; \
	done; \
	tools/sum-counts.sh $(KERNEL_BUILD)/native-default.log \
	  $(KERNEL_FORCED:%=$(KERNEL_BUILD)/native-%.log) || rc=1; \
	exit $$rc

# The kernel test for AArch64, built with GCC and with clang (the compiler
# of macOS on Apple silicon), statically linked and run under qemu-user.
kernel-aarch64:  ## the kernel test for AArch64 (gcc and clang) under qemu-user
	@command -v aarch64-linux-gnu-g++ >/dev/null || tools/apt-install.sh g++-aarch64-linux-gnu
	@command -v qemu-aarch64 >/dev/null || tools/apt-install.sh qemu-user
	@command -v clang++ >/dev/null || tools/apt-install.sh clang
	@mkdir -p $(KERNEL_BUILD); rm -f $(KERNEL_BUILD)/aarch64-*.log
	aarch64-linux-gnu-g++ $(KERNEL_FLAGS) -static -o $(KERNEL_BUILD)/kernel-paths-aarch64-gcc \
	  $(KERNEL_TEST) $(KERNEL_SRC)
	clang++ --target=aarch64-linux-gnu -fuse-ld=bfd $(KERNEL_FLAGS) -static \
	  -o $(KERNEL_BUILD)/kernel-paths-aarch64-clang $(KERNEL_TEST) $(KERNEL_SRC)
	@rc=0; for cc in gcc clang; do \
	  start=$$(date +%s%N); \
	  tools/run-logged.sh "aarch64 $$cc" $(KERNEL_BUILD)/aarch64-$$cc.log \
	    timeout 600 qemu-aarch64 $(KERNEL_BUILD)/kernel-paths-aarch64-$$cc || rc=1; \
	  echo "qemu-aarch64 ran the $$cc build in $$((($$(date +%s%N) - start) / 1000000)) ms"; \
	  grep -Eq '^(ok  |FAIL) neon in place$$' $(KERNEL_BUILD)/aarch64-$$cc.log || \
	    { echo "FAIL: the $$cc build did not walk the neon path"; rc=1; }; \
	done; \
	tools/sum-counts.sh $(KERNEL_BUILD)/aarch64-gcc.log $(KERNEL_BUILD)/aarch64-clang.log || rc=1; \
	exit $$rc

# WINEDEBUG silences wine; the overrides stop it offering to install Mono
# and Gecko and writing desktop menus. No display is needed.
kernel-mingw:  ## the kernel test for Windows (MinGW-w64) under wine
	@command -v x86_64-w64-mingw32-g++-posix >/dev/null || \
	  tools/apt-install.sh g++-mingw-w64-x86-64-posix
	@command -v wine64 >/dev/null || [ -x /usr/lib/wine/wine64 ] || tools/apt-install.sh wine64
	@mkdir -p $(KERNEL_BUILD); rm -f $(KERNEL_BUILD)/windows.log
	x86_64-w64-mingw32-g++-posix $(KERNEL_FLAGS) -static -o $(KERNEL_BUILD)/kernel-paths.exe \
	  $(KERNEL_TEST) $(KERNEL_SRC)
	@wine=$$(command -v wine64 || echo /usr/lib/wine/wine64); \
	export WINEPREFIX=$(WINE_PREFIX) WINEDEBUG=-all \
	  WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'; \
	rc=0; start=$$(date +%s%N); \
	[ -f $(WINE_PREFIX)/system.reg ] || timeout 300 $$wine wineboot --init </dev/null >/dev/null 2>&1; \
	echo "wine prefix $(WINE_PREFIX) ready in $$((($$(date +%s%N) - start) / 1000000)) ms"; \
	start=$$(date +%s%N); \
	tools/run-logged.sh windows $(KERNEL_BUILD)/windows.log \
	  timeout 300 $$wine $(KERNEL_BUILD)/kernel-paths.exe || rc=1; \
	echo "wine64 ran the test in $$((($$(date +%s%N) - start) / 1000000)) ms"; \
	timeout 60 "$$(dirname $$wine)/wineserver" -w; \
	tools/sum-counts.sh $(KERNEL_BUILD)/windows.log || rc=1; \
	exit $$rc

# The R test suite against a build with each supported path but the default
# forced, in libraries of their own, side by side, and a build forced onto a
# path that does not exist, which must refuse every call. The define must
# show on the compile line of the kernel; a user Makevars is read after R's
# own, and += keeps R's flags.
kernel-paths-r: deps $(TARBALL) tests/kernel/kernel-paths  ## the R suite once per kernel path, and a forced unknown path
	@rm -rf $(KPATHS_DIR); mkdir -p $(KPATHS_DIR); \
	paths=$$(tests/kernel/kernel-paths --list | tail -n +2); \
	echo "forced kernel paths:" $$paths; pids=""; \
	for p in $$paths; do \
	  ( d=$(KPATHS_DIR)/$$p; mkdir -p $$d/lib; \
	    echo "CPPFLAGS += -DPLOVENIX_KERNEL=$$p" >$$d/Makevars; \
	    R_MAKEVARS_USER=$$d/Makevars $(RENV) R CMD INSTALL -l $$d/lib $(TARBALL) \
	      >$$d/install.log 2>&1 || { tail -n 40 $$d/install.log; exit 1; }; \
	    grep -F -- "-DPLOVENIX_KERNEL=$$p " $$d/install.log | grep -q 'kernel\.cpp' || \
	      { echo "FAIL: -DPLOVENIX_KERNEL=$$p missing from the kernel's compile line"; exit 1; }; \
	    $(RENV) Rscript tools/run-tests.R $$d/lib >$$d/tests.log 2>&1 ) & \
	  pids="$$pids $$!"; \
	done; \
	( d=$(KPATHS_DIR)/bogus; mkdir -p $$d/lib; \
	  echo "CPPFLAGS += -DPLOVENIX_KERNEL=bogus" >$$d/Makevars; \
	  R_MAKEVARS_USER=$$d/Makevars $(RENV) R CMD INSTALL -l $$d/lib $(TARBALL) \
	    >$$d/install.log 2>&1 || { tail -n 40 $$d/install.log; exit 1; }; \
	  $(RENV) Rscript tools/forced-path-error.R $$d/lib >$$d/tests.log 2>&1 ) & \
	pids="$$pids $$!"; paths="$$paths bogus"; \
	rc=0; for pid in $$pids; do wait $$pid || rc=1; done; \
	logs=""; for p in $$paths; do \
	  [ -f $(KPATHS_DIR)/$$p/tests.log ] && sed "s/^/[$$p] /" $(KPATHS_DIR)/$$p/tests.log; \
	  logs="$$logs $(KPATHS_DIR)/$$p/tests.log"; \
	done; \
	tools/sum-counts.sh $$logs || rc=1; \
	exit $$rc


# ---- Check: other builds, other R releases, style --------------------------

# The package built with clang++ into its own library, then the test suite
# against that build. The install log and the library's .comment section must
# both show clang, or a silently ignored Makevars would pass as a clang build.
CLANG_LIB := $(CURDIR)/.lib-clang
CLANG_MK  := $(CURDIR)/tools/clang.mk
clang: deps $(TARBALL)  ## the package built with clang++, and the R suite on that build
	@command -v clang++ >/dev/null || tools/apt-install.sh clang
	rm -rf $(CLANG_LIB) && mkdir -p $(CLANG_LIB)
	R_MAKEVARS_USER=$(CLANG_MK) $(RENV) \
	  R CMD INSTALL --preclean --no-test-load -l $(CLANG_LIB) $(TARBALL) >.clang.log 2>&1; \
	  rc=$$?; cat .clang.log; [ $$rc -eq 0 ]
	@for f in $(notdir $(wildcard src/*.cpp)); do \
	  grep -Eq "^clang\+\+ .* -c $$f " .clang.log || { echo "$$f was not compiled with clang++"; exit 1; }; \
	done; \
	! grep -E '^(g\+\+|gcc|c\+\+|cc) ' .clang.log || { echo "gcc compiled part of the clang build"; exit 1; }; \
	readelf -p .comment $(CLANG_LIB)/$(PKG)/libs/$(PKG).so | grep -q 'clang version' || \
	  { echo "$(PKG).so carries no clang .comment"; exit 1; }
	$(RENV) Rscript tools/run-tests.R $(CLANG_LIB)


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
CRAN_NOTES := R_registerRoutines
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

# The dynamic symbols of the installed library: exactly the .Call entries and
# the routines behind them, nothing of the kernel or of Rcpp.
SYMBOLS := plovenix_rcpp_qtback plovenix_rcpp_qtcopy plovenix_rcpp_qtnumber rcpp_qtback rcpp_qtcopy
symbols: install  ## the library exports its .Call entries and routines only
	tools/check-symbols.sh $(LIB)/$(PKG)/libs/$(PKG).so $(SYMBOLS)


# R CMD check --as-cran in a Debian root of another suite, with its own R
# and Rcpp: bullseye's R 4.0 (the oldest supported), trixie's R 4.5 and
# sid's R 4.6. Roots are built on first use in $$PLOVENIX_ROOTS (default
# /var/cache/plovenix-roots) and reused; building one needs root.
R_SUITES := bullseye trixie sid
$(R_SUITES:%=check-r-%): check-r-%: $(TARBALL)  ## R CMD check --as-cran on R 4.0, 4.5 or 4.6
	tools/check-in-root.sh $(TARBALL) $* $(CURDIR)/.check-$*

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

# The test suite against a build under AddressSanitizer and UBSan. R is not
# built with them, so their runtimes are preloaded; leak detection is off
# because R does not free everything at exit, and an allocation too large
# for any machine fails as it does without the sanitizer, with NULL. Any
# report fails the target.
SAN_LIB  := $(CURDIR)/.lib-sanitize
SAN_RT   := $(shell $(CXX) -print-file-name=libasan.so):$(shell $(CXX) -print-file-name=libubsan.so)
sanitize: deps $(TARBALL)  ## the R suite under AddressSanitizer and UBSan, built without NDEBUG
	mkdir -p $(SAN_LIB)
	R_MAKEVARS_USER=$(CURDIR)/tools/sanitize.mk $(RENV) \
	  R CMD INSTALL --preclean --no-test-load -l $(SAN_LIB) $(TARBALL)
	LD_PRELOAD=$(SAN_RT) ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:allocator_may_return_null=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  PLOVENIX_INSTRUMENTED=sanitizers R_LIBS=$(LIB) \
	  Rscript tools/run-tests.R $(SAN_LIB) >.sanitize.log 2>&1; rc=$$?; \
	  cat .sanitize.log; [ $$rc -eq 0 ] && \
	  ! grep -E 'ERROR: AddressSanitizer|runtime error:' .sanitize.log

# The test suite under valgrind's memcheck; any error fails the target. R's own
# start-up reports nothing here, so no suppressions are needed.
valgrind: install  ## the R suite under valgrind's memcheck
	PLOVENIX_INSTRUMENTED=valgrind $(RENV) R --vanilla -d \
	  "valgrind --error-exitcode=3" \
	  -f tools/run-tests.R --args $(LIB)

# The collection-safety cases with the garbage collector tortured at every
# allocation of a call, rejected calls included.
torture: install  ## the collection-safety cases with gctorture at every allocation
	PLOVENIX_TORTURE_WAITS=80 $(RENV) Rscript tools/run-tests.R $(LIB) gc


# ---- Bench -----------------------------------------------------------------

bench: install  ## time against base R and the floors; rewrites README's tables
	$(RENV) Rscript bench/run.R
	$(RENV) Rscript bench/classes.R
	$(RENV) Rscript bench/quarter-number.R

# Needs root for the Debian roots, as the checks on other R releases do.
bench-alloc: install  ## what quarter_position() allocates, on every R that CI checks
	tools/bench-allocations.sh $(TARBALL) bullseye trixie sid

# ---- Clean -----------------------------------------------------------------

clean:  ## remove every build product and check directory
	rm -rf $(PKG).Rcheck $(PKG)_*.tar.gz src/*.o src/*.so src/*.dll \
	  $(KERNEL_BUILD) $(KPATHS_DIR) tests/kernel/kernel-paths \
	  $(SAN_LIB) .sanitize.log $(CLANG_LIB) .clang.log $(NS_OUT) $(CRAN_OUT) \
	  .check-bullseye .check-trixie .check-sid
