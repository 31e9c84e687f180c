# Thin wrapper over CMake. `make run` starts grimwell on the demo catalogue,
# `make test` builds and runs every test, also under the sanitizers.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all build build-asan run run-vga test test-plain test-asan bench fuzz soak format clean

all: build

build:
	@test -f build/CMakeCache.txt || cmake -S . -B build $(GEN) $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

build-asan:
	@test -f build-asan/CMakeCache.txt || cmake -S . -B build-asan $(GEN) -DCMAKE_BUILD_TYPE=Debug -DGRIMWELL_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)

run: build
	cd data/demo && ../../build/grimwell

run-vga: build
	cd data/demo && ../../build/grimwell-vga

test-plain: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

test: test-plain test-asan

# Benchmarks in Release beside their peers (GNU grep, cat, std::stable_sort);
# warnings are shown but not fatal there, since -O3 brings false alarms of its own.
bench:
	@test -f build-bench/CMakeCache.txt || cmake -S . -B build-bench $(GEN) -DCMAKE_BUILD_TYPE=Release -DGRIMWELL_BENCH=ON -DGRIMWELL_TESTS=OFF -DGRIMWELL_WERROR=OFF $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	python3 bench/compare.py --build build-bench

# Every fuzz target for FUZZ_SECONDS each (60 by default), from its seeds in
# fuzz/corpus/; built with clang++ and libFuzzer into build-fuzz.
FUZZ_SECONDS ?= 60
fuzz:
	@test -f build-fuzz/CMakeCache.txt || CXX=clang++ cmake -S fuzz -B build-fuzz $(GEN)
	cmake --build build-fuzz -j $(JOBS)
	fuzz/run_fuzzers.sh $(FUZZ_SECONDS)

# The monkey for a long while under the sanitizers: SOAK_SEEDS seeds of
# SOAK_KEYS random keys each, on the small and the large memory budget.
SOAK_KEYS ?= 200000
SOAK_SEEDS ?= 8
soak: build-asan
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  GRIMWELL_MONKEY_KEYS=$(SOAK_KEYS) GRIMWELL_MONKEY_SEEDS=$(SOAK_SEEDS) \
	  tests/test_scenario --gtest_filter='MonkeyTest.*'

format:
	find src tests tools bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build build-asan build-bench build-fuzz
