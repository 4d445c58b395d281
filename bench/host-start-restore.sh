#!/usr/bin/env bash
# Start-up of the desktop app with a stored board (a 5-minute song and 60 notes): exec → window
# mapped → page load event → board in the page → board on the screen, and what the window showed
# meanwhile (screen pictures every 50 ms, or SHOTMARK_START_FRAME_MS; the first picture of each
# phase is kept under test-output/start-frames/). Prints figures only.
#
#   bash bench/host-start-restore.sh [BINARY...]     (default build/shotmark-test)
# Several test builds may be given to compare them. SHOTMARK_START_RUNS (runs per build, 5).
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/host/xvfb.sh

source bench/support/test-builds.sh
SHOTMARK_START_BINARIES=$(test_builds "start-up with a restored board" "$@")
require_tools Xvfb xdotool xwininfo xprop convert
source bench/start-up/build-bare-webkit.sh
if ! /usr/bin/python3 -c 'import ctypes; ctypes.cdll.LoadLibrary("libXext.so.6")' 2>/dev/null; then
  echo "start-up with a restored board: needs Debian's python3 (apt-get install python3)" >&2
  exit 1
fi

export SHOTMARK_START_BINARIES
run_on_virtual_display shotmark-start-bench \
  npx vitest run -c bench/host-start-restore.config.ts --reporter=${SHOTMARK_BENCH_REPORTER:-dot} --silent=false
