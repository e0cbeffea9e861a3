# The two commands of the README, `make demo` and `make check`; `make install`
# and `make uninstall` (PREFIX, DESTDIR) and `make deb` (the Debian package,
# in build-deb/).
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps check-deps configure configure-tests check demo install uninstall deb bench fuzz fuzz-run clean

# Everything, the test binary too: with what the tests need.
all: check-deps configure-tests
	cmake --build $(BUILD) -j $(JOBS)

# What building the program needs; check-deps adds what the tests, the fuzz
# targets and CI need.
deps:
	@scripts/install-deps

check-deps:
	@scripts/install-deps check

# A build directory made for the program alone (make demo, make install)
# leaves out the test binary, which needs GoogleTest; the tests switch it on.
configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_BUILD_TESTS=OFF $(CMAKE_EXTRA)

configure-tests:
	@grep -qs '^KORVANE_BUILD_TESTS:BOOL=ON$$' $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_BUILD_TESTS=ON $(CMAKE_EXTRA)

check: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The demo needs the program only, not the test binary.
demo: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target korvane
	@scripts/demo $(BUILD)

# The installed program is stripped: the build's debugging information stays
# in $(BUILD).
install: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target korvane
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# Removes what make install put under the same PREFIX and DESTDIR: the
# program, its man page and the documentation directory, which is KORVANE's
# own.
uninstall:
	rm -f "$(DESTDIR)$(PREFIX)/bin/korvane" "$(DESTDIR)$(PREFIX)/share/man/man1/korvane.1"
	rm -rf "$(DESTDIR)$(PREFIX)/share/doc/korvane"

deb:
	@scripts/install-deps deb
	JOBS=$(JOBS) scripts/build-deb

# Every bench/*.cpp is a benchmark program; each finds korvane beside itself.
BENCHES := $(basename $(notdir $(wildcard bench/*.cpp)))

bench: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target korvane $(BENCHES)
	@set -e; for bench in $(BENCHES); do echo; $(BUILD)/$$bench; done

# The libFuzzer targets under fuzz/, built with clang in their own directory;
# `make fuzz-run` runs each for FUZZ_SECONDS (scripts/fuzz-run runs chosen ones).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30

fuzz: check-deps
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz

fuzz-run: fuzz
	scripts/fuzz-run $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) build-deb $(FUZZ_BUILD)
