# Shotmark: make run | make test | make build | make bench | make fuzz
SHELL := /bin/bash
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build setup page host bench fuzz lint clean test-host test-unit test-e2e test-host-e2e

setup:
	@bash scripts/setup.sh

page: setup
	npm run --silent build

host: page
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DSHOTMARK_TESTS=ON >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

build: host

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display found (DISPLAY and WAYLAND_DISPLAY are empty)."; \
	  echo "Run Shotmark on a virtual display instead:  xvfb-run -a make run"; \
	  exit 1; \
	fi
	./$(BUILD_DIR)/shotmark

lint: setup
	npm run --silent typecheck
	npm run --silent lint

test-host: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

test-unit: setup
	npx vitest run

test-e2e: page
	npm run --silent test:e2e

test-host-e2e: build
	bash tests/e2e/host/run.sh

test: build lint test-host test-unit test-e2e test-host-e2e
	@echo "make test: every tier passed"

bench: build
	bash bench/run.sh

fuzz: page
	bash host/fuzz/run.sh

clean:
	rm -rf $(BUILD_DIR) dist
