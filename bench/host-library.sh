#!/usr/bin/env bash
# The start of the desktop app with a board library of 200 boards (50 notes each, 5 MB songs)
# against its start with an empty library (see bench/host-library.run.ts). Prints figures only.
#
#   bash bench/host-library.sh [BINARY]     (default build/shotmark-test)
# SHOTMARK_LIBRARY_RUNS (starts of each, 7), SHOTMARK_LIBRARY_BOARDS (200).
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/host/xvfb.sh

source bench/support/test-builds.sh
SHOTMARK_LIBRARY_BINARY=$(test_builds "library start" "${1:-build/shotmark-test}")
require_tools Xvfb xdotool xwininfo xprop

export SHOTMARK_LIBRARY_BINARY
run_on_virtual_display shotmark-library-bench \
  npx vitest run -c bench/host-library.config.ts --reporter="${SHOTMARK_BENCH_REPORTER:-dot}" --silent=false
