# Thin wrapper over CMake. `make run` starts grimwell on a copy of the demo
# catalogue, `make test` builds and runs every test, also under the
# sanitizers. Each first installs the Debian packages it needs
# (tools/install-deps).
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

# The steps run in order; each build runs its own jobs in parallel.
.NOTPARALLEL:
.PHONY: all build build-asan run run-vga web run-web test test-plain test-asan install package bench \
	fuzz soak format lint clean deps-run deps-vga deps-package deps-web deps-test deps-lint

all: build

# $(call shell_quote,TEXT): TEXT as one single-quoted word of the shell.
shell_quote = '$(subst ','\'',$(1))'

# Warnings are errors in every build made here (a plain cmake leaves them
# warnings).
WERROR := -DGRIMWELL_WERROR=ON

# configure DIR FLAGS: configures DIR afresh when it has not been, or was
# with other flags (CMAKE_FLAGS changed); and again when a package that
# was not found there is wanted now that install-deps has put it in
# (FIND_AGAIN: SDL2 for the window, GTest for the tests).
define configure
@flags=$(call shell_quote,$(GEN) $(WERROR) $(2)); \
	if [ ! -f $(1)/CMakeCache.txt ] || [ "$$(cat $(1)/make-flags 2>/dev/null)" != "$$flags" ]; then \
	  rm -f $(1)/CMakeCache.txt; \
	  eval "cmake -S . -B $(1) $$flags" && echo "$$flags" > $(1)/make-flags; \
	else \
	  for package in $(FIND_AGAIN); do \
	    if grep -q "^$${package}_DIR:PATH=.*NOTFOUND" $(1)/CMakeCache.txt; then \
	      cmake -S . -B $(1); break; \
	    fi; \
	  done; \
	fi
endef

deps-run:
	@tools/install-deps run
deps-vga:
	@tools/install-deps vga
deps-package:
	@tools/install-deps package
deps-web:
	@tools/install-deps web
deps-test:
	@tools/install-deps test
deps-lint:
	@tools/install-deps lint

build:
	$(call configure,build,$(CMAKE_FLAGS))
	cmake --build build -j $(JOBS)

build-asan:
	$(call configure,build-asan,-DCMAKE_BUILD_TYPE=Debug -DGRIMWELL_SANITIZE=ON $(CMAKE_FLAGS))
	cmake --build build-asan -j $(JOBS)

# The program runs on build/demo, a copy of the demo catalogue made once, so
# what is saved there survives rebuilds and stays out of the repository.
build/demo:
	cp -r data/demo build/demo

run: deps-run build build/demo
	build/grimwell build/demo

run-vga: FIND_AGAIN = SDL2
run-vga: deps-vga build build/demo
	build/grimwell-vga build/demo

# The page: grimwell compiled with Debian's emscripten into build-web/, a
# folder that any static web server can host (build-wasm holds the
# compiler's work). Its JavaScript optimiser finds Debian's acorn only
# through NODE_PATH.
web run-web bench test-plain test-asan: export NODE_PATH := $(shell dpkg -L node-acorn 2>/dev/null | \
	sed -n 's|/acorn/package.json$$||p' | head -n 1)
web: deps-web
	@test -f build-wasm/CMakeCache.txt || emcmake cmake -S . -B build-wasm $(GEN) \
	  -DCMAKE_BUILD_TYPE=Release -DGRIMWELL_TESTS=OFF -DGRIMWELL_SITE_DIR=$(CURDIR)/build-web
	cmake --build build-wasm -j $(JOBS)

# Serves build-web/ on 127.0.0.1 (a free port; the address is printed) until
# Ctrl-C.
run-web: web
	node tools/serve_web.mjs build-web

test-plain: FIND_AGAIN = SDL2 GTest
test-plain: deps-test build web
	cd build && ctest --output-on-failure --no-tests=error -j $(JOBS)

test-asan: FIND_AGAIN = SDL2 GTest
test-asan: deps-test build-asan
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure --no-tests=error -j $(JOBS)

test: test-plain test-asan

# PREFIX=/usr/local by default; DESTDIR is honoured for staged installs.
install: deps-run build
	cmake --install build --prefix $(PREFIX)

# build/grimwell_VERSION_ARCH.deb
package: deps-package build
	cd build && cpack -G DEB

# Benchmarks in Release beside their peers (GNU grep, cat, std::stable_sort),
# and the page in headless chromium beside the native program.
bench: deps-test web
	$(call configure,build-bench,-DCMAKE_BUILD_TYPE=Release -DGRIMWELL_BENCH=ON -DGRIMWELL_TESTS=OFF $(CMAKE_FLAGS))
	cmake --build build-bench -j $(JOBS)
	python3 bench/compare.py --build build-bench

# Every fuzz target at once for FUZZ_SECONDS (60 by default), from its seeds
# in fuzz/corpus/; built with clang++ and libFuzzer into build-fuzz (the main
# project with GRIMWELL_FUZZ on).
FUZZ_SECONDS ?= 60
fuzz: deps-test
	@test -f build-fuzz/CMakeCache.txt || CXX=clang++ cmake -S . -B build-fuzz $(GEN) $(WERROR) \
	  -DGRIMWELL_FUZZ=ON -DGRIMWELL_TESTS=OFF -DGRIMWELL_VGA=OFF
	cmake --build build-fuzz -j $(JOBS) --target grimwell_fuzzers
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

# The style checks CI runs (tools/lint): clang-tidy's naming check with
# .clang-tidy, and clang-format's check that the tree is as `make format`
# leaves it.
lint: deps-lint
	tools/lint

clean:
	rm -rf build build-asan build-bench build-fuzz build-lint build-wasm build-web
