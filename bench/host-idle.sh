#!/usr/bin/env bash
# Idle processor time of the desktop app in each theme (see bench/host-idle.run.ts): a restored
# board of 50 notes sitting still, with the window focused and without the focus; prints the
# percent of one core that the host and its web engine's processes take. Prints figures only.
#
#   bash bench/host-idle.sh [BINARY]     (default build/shotmark-test)
# SHOTMARK_IDLE_ROUNDS (3), SHOTMARK_IDLE_SECONDS (10 s a measurement).
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/host/xvfb.sh

source bench/support/test-builds.sh
SHOTMARK_IDLE_BINARY=$(test_builds "host idle" "${1:-build/shotmark-test}")
require_tools Xvfb xdotool xwininfo xprop xmessage

export SHOTMARK_IDLE_BINARY
run_on_virtual_display shotmark-idle-bench \
  npx vitest run -c bench/host-idle.config.ts --reporter="${SHOTMARK_BENCH_REPORTER:-dot}" --silent=false
