#!/usr/bin/env bash
# Close time of the desktop app: median time from Ctrl+Q (or SIGTERM) to the end of the process
# when the page has nothing to write, when it has no host entry, and when its web process is
# gone. Prints figures only.
#
#   bash bench/host-close.sh [BINARY...]     (default build/shotmark-test)
# Several test builds may be given to compare them. SHOTMARK_CLOSE_RUNS (runs per case, 7).
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/host/xvfb.sh

source bench/support/test-builds.sh
SHOTMARK_CLOSE_BINARIES=$(test_builds "close time" "$@")
require_tools Xvfb xdotool xwininfo xprop

export SHOTMARK_CLOSE_BINARIES
run_on_virtual_display shotmark-close-bench \
  npx vitest run -c bench/host-close.config.ts --reporter=dot --silent=false
