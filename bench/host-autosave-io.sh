#!/usr/bin/env bash
# What auto-save writes to disk and how long a save takes in the desktop app, with a 5 MB and a
# 50 MB song (see bench/host-autosave-io.run.ts). Prints figures only.
#
#   bash bench/host-autosave-io.sh [BINARY...]     (default build/shotmark-test)
# Several test builds may be given to compare them. SHOTMARK_IO_SAVES (saves per size, 20).
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/host/xvfb.sh

source bench/support/test-builds.sh
SHOTMARK_IO_BINARIES=$(test_builds "auto-save writes" "$@")
require_tools Xvfb xdotool xwininfo xprop

export SHOTMARK_IO_BINARIES
run_on_virtual_display shotmark-io-bench \
  npx vitest run -c bench/host-autosave-io.config.ts --reporter="${SHOTMARK_BENCH_REPORTER:-dot}" --silent=false
