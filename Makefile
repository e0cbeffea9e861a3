# The two commands of the README: `make demo` and `make check`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure check demo bench clean

all: deps configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@scripts/install-deps

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_EXTRA)

check: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: all
	@scripts/demo $(BUILD)

# Every bench/*.cpp is a benchmark program; each finds korvane beside itself.
BENCHES := $(basename $(notdir $(wildcard bench/*.cpp)))

bench: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target korvane $(BENCHES)
	@set -e; for bench in $(BENCHES); do echo; $(BUILD)/$$bench; done

clean:
	rm -rf $(BUILD)
