# A thin front to CMake: `make run` starts the program, `make test` runs every test.
# Each target installs what it needs once (scripts/install-deps), then configures and builds.
BUILD ?= build
ASAN_BUILD ?= build-asan
PACKAGE_BUILD ?= build-package
CMAKE_FLAGS ?=

# $(call compile,FOLDER,OPTIONS): configures FOLDER (OPTIONS apply on top of its cache) and builds it.
compile = cmake -S . -B $(1) -G Ninja $(2) $(CMAKE_FLAGS) && cmake --build $(1)
# A new $(BUILD) is a Release build, of the program alone unless tests are asked for; an existing
# one keeps its settings.
release = $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DCMAKE_BUILD_TYPE=Release)
program_only = $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DBUILD_TESTING=OFF)

.PHONY: all build run test test-sanitize bench package clean

all: build

# The program alone; the tests come with `make test`, which turns them on in the same folder.
build:
	scripts/install-deps build
	$(call compile,$(BUILD),$(release) $(program_only))

run:
	scripts/install-deps run
	$(call compile,$(BUILD),$(release) $(program_only))
	$(BUILD)/app/tavrune

test:
	scripts/install-deps test
	$(call compile,$(BUILD),$(release) -DBUILD_TESTING=ON)
	ctest --test-dir $(BUILD) --output-on-failure -j $$(nproc)

test-sanitize:
	scripts/install-deps test
	$(call compile,$(ASAN_BUILD),-DCMAKE_BUILD_TYPE=Debug -DTAVRUNE_SANITIZE=ON -DBUILD_TESTING=ON)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $$(nproc)

bench:
	scripts/install-deps bench
	$(call compile,$(BUILD),$(release) -DBUILD_TESTING=ON)
	bench/run $(BUILD) --readme README.md

# The Debian package, built by dpkg-buildpackage for the release this machine runs, and checked with
# lintian (scripts/build-package).
package:
	scripts/install-deps package
	scripts/build-package --lint $(PACKAGE_BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(PACKAGE_BUILD)
