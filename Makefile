# The two commands of the README: `make run` and `make test`.
# Both install missing system packages first (Debian 12), then build with CMake + Ninja.

BUILD   ?= build
JOBS    ?= $(shell nproc)
PREFIX  ?= $(HOME)/.local/opt/Silvervaultkeeperstudio

.PHONY: all deps build run test bench clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD)/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)/release -j $(JOBS)

run: build
	@scripts/run.sh $(BUILD)/release "$(PREFIX)"

test: deps
	@scripts/run-tests.sh $(BUILD)

bench: build
	@scripts/run-bench.sh $(BUILD)/release

clean:
	rm -rf $(BUILD)
