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

bench: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target bench_conversion
	$(BUILD)/bench_conversion

clean:
	rm -rf $(BUILD)
