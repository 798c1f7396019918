# Entry points for people and CI. The build lives in build/, the working data of `make run` in var/.
BUILD ?= build
JOBS ?= $(shell nproc)
VAR ?= var

.PHONY: deps configure build test run bench fuzz sanitize clean

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure --no-tests=error --timeout 300 -j $(JOBS)

# The suite on its embedded default data folder: tells first how to get a display when there is none,
# then builds and starts Clinora in $(VAR) (prepared on first use). ARGS go to the program ("-r").
run:
	@scripts/run --check
	@$(MAKE) --no-print-directory build
	scripts/run $(BUILD) $(VAR) $(ARGS)

bench: build
	scripts/run-bench $(BUILD)

# Each fuzz driver for FUZZ_TIME seconds, built with clang in build-fuzz/ (FUZZ=driver names: only those).
FUZZ_TIME ?= 60
fuzz: deps
	scripts/fuzz build-fuzz $(FUZZ_TIME) $(FUZZ)

# The whole suite under AddressSanitizer and UBSan (Debug, leaks reported), built in build-asan/.
sanitize: deps
	scripts/sanitize build-asan $(JOBS)

clean:
	rm -rf $(BUILD)
