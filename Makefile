# The two commands of the README, `make demo` and `make check`; `make install`
# (PREFIX, DESTDIR) and `make deb` (the Debian package, in build-deb/).
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps configure check demo install deb bench clean

all: deps configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@scripts/install-deps

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_EXTRA)

check: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The demo needs the program only, not the test binary.
demo: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target korvane
	@scripts/demo $(BUILD)

install: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target korvane
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

deb:
	@scripts/install-deps deb
	scripts/build-deb

# Every bench/*.cpp is a benchmark program; each finds korvane beside itself.
BENCHES := $(basename $(notdir $(wildcard bench/*.cpp)))

bench: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target korvane $(BENCHES)
	@set -e; for bench in $(BENCHES); do echo; $(BUILD)/$$bench; done

clean:
	rm -rf $(BUILD) build-deb
