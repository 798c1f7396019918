# Entry points for people and CI. The build lives in build/, the working data of `make run` in var/.
BUILD ?= build
JOBS ?= $(shell nproc)
VAR ?= var

.PHONY: deps configure build test run bench clean

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

# The suite on its embedded default data folder: tells first how to get a display when there is none,
# then builds and starts Clinora in $(VAR) (prepared on first use). ARGS go to the program ("-r").
run:
	@scripts/run --check
	@$(MAKE) --no-print-directory build
	scripts/run $(BUILD) $(VAR) $(ARGS)

bench: build
	scripts/run-bench $(BUILD)

clean:
	rm -rf $(BUILD)
