# A thin front to CMake: `make run` starts the program, `make test` runs every test.
BUILD ?= build
ASAN_BUILD ?= build-asan
CMAKE_FLAGS ?=

.PHONY: all build run test test-sanitize bench install-deps clean

all: build

$(BUILD)/CMakeCache.txt:
	scripts/install-deps build
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	scripts/install-deps build
	cmake --build $(BUILD)

run: build
	$(BUILD)/app/tavrune

test:
	scripts/install-deps test
	$(MAKE) build
	ctest --test-dir $(BUILD) --output-on-failure -j $$(nproc)

test-sanitize:
	scripts/install-deps test
	$(MAKE) build BUILD=$(ASAN_BUILD) CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Debug -DTAVRUNE_SANITIZE=ON"
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $$(nproc)

bench:
	scripts/install-deps bench
	$(MAKE) build
	bench/run $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
