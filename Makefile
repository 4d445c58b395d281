# Shotmark: make run | make test | make build | make bench | make fuzz | make package | make install
SHELL := /bin/bash
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: run test build setup page host bench fuzz lint clean test-host test-unit test-e2e test-host-e2e \
  package install test-package

setup:
	@bash scripts/setup.sh

# The page is rebuilt only when one of its inputs is newer than the built page. The list of its
# source files is rewritten only when it changes, so an added, removed or renamed file counts as
# a change too. Test files are no input of the page (`make lint` type-checks them), nor are the
# files other tools wrote that the format tests read (corpora/, some with spaces in their names,
# which make cannot take as prerequisites).
PAGE_SOURCES := $(sort $(shell find ui web \( -path ui/testing -o -name corpora -o -name '*.test.ts' -o -name '*.test.tsx' \) -prune -o -type f -print))
PAGE_INPUTS := $(PAGE_SOURCES) package.json package-lock.json tsconfig.json vite.config.ts
PAGE_LIST := $(BUILD_DIR)/page-inputs.list
$(shell mkdir -p $(BUILD_DIR) && { printf '%s\n' $(PAGE_INPUTS) | cmp -s - $(PAGE_LIST) || printf '%s\n' $(PAGE_INPUTS) >$(PAGE_LIST); })

dist/index.html: $(PAGE_INPUTS) $(PAGE_LIST) | setup
	npm run --silent build

page: setup dist/index.html

# Configures only a build tree that lacks the settings below; cmake --build re-runs CMake itself
# when a CMakeLists.txt or the set of page files changed, and rebuilds only what is out of date.
CMAKE_CACHE := $(BUILD_DIR)/CMakeCache.txt
host: page
	@if ! grep -qsx 'SHOTMARK_TESTS:BOOL=ON' $(CMAKE_CACHE) || \
	    ! grep -qsx 'CMAKE_BUILD_TYPE:STRING=Release' $(CMAKE_CACHE); then \
	  cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DSHOTMARK_TESTS=ON >/dev/null; \
	fi
	cmake --build $(BUILD_DIR) -j $(JOBS)

build: host

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display found (DISPLAY and WAYLAND_DISPLAY are empty)."; \
	  echo "Run Shotmark on a virtual display instead:  xvfb-run -a make run"; \
	  exit 1; \
	fi
	./$(BUILD_DIR)/shotmark

# The page: type check, eslint and prettier. The host: clang-format and clang-tidy over its C++,
# with the compile commands of the build tree (scripts/lint-host.sh).
lint: setup host
	npm run --silent typecheck
	npm run --silent lint
	bash scripts/lint-host.sh $(BUILD_DIR)

test-host: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

test-unit: setup
	npx vitest run

test-e2e: page
	npm run --silent test:e2e

test-host-e2e: build
	bash tests/e2e/host/run.sh

# The Debian package, packed by CPack from the release build's install rules
# (packaging/install.cmake), lands here as shotmark_<version>_<arch>.deb.
VERSION = $(shell sed -n 's/^project.shotmark VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
DEB = shotmark_$(VERSION)_$(shell dpkg --print-architecture).deb
package: build
	cd $(BUILD_DIR) && cpack
	cp $(BUILD_DIR)/package/$(DEB) $(DEB)
	@echo "make package: $(DEB)"

# make install [DESTDIR=/staging/folder] [PREFIX=/usr/local]
PREFIX ?= /usr/local
install: build
	DESTDIR="$(abspath $(DESTDIR))" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

test-package: package
	bash tests/e2e/package/run.sh

test: build lint test-host test-unit test-e2e test-host-e2e test-package
	@echo "make test: every tier passed"

bench: build
	bash bench/run.sh

fuzz: page
	bash host/fuzz/run.sh

clean:
	rm -rf $(BUILD_DIR) dist
