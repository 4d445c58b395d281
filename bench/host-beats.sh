#!/usr/bin/env bash
# The beat finder's speed in the desktop app: a 4-minute song analysed through the worker in the
# test build, against aubio's `aubio beat` on the same file, both held to two cores; and the
# longest hold of the page's thread meanwhile. Prints figures only.
#
#   bash bench/host-beats.sh [BINARY]     (default build/shotmark-test)
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/host/xvfb.sh

binary=$(realpath -m "${1:-build/shotmark-test}")
if [ ! -x "$binary" ]; then
  echo "host beats: $binary is missing; run \"make build\"" >&2
  exit 1
fi
require_tools Xvfb xdotool xwininfo xprop fluidsynth aubio ffmpeg

export SHOTMARK_BEATS_BINARY=$binary
run_on_virtual_display shotmark-beats-bench \
  npx vitest run -c bench/host-beats.config.ts --reporter="${SHOTMARK_BENCH_REPORTER:-dot}" --silent=false
