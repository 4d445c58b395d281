#!/usr/bin/env bash
# Playback frames in the desktop app (WebKitGTK on a virtual display, the test build): a restored
# draft with 500 cues and one with none, played side by side in one run; prints the
# animation-frame interval p50 / p95, the dropped frames and the ratio of the two drafts.
#
#   bash bench/host-frames.sh [BINARY]     (default build/shotmark-test)
# SHOTMARK_FRAME_ROUNDS sets the rounds per draft (3).
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/host/xvfb.sh

binary=$(realpath -m "${1:-build/shotmark-test}")
if [ ! -x "$binary" ]; then
  echo "host frames: $binary is missing; run \"make build\"" >&2
  exit 1
fi
require_tools Xvfb xdotool xwininfo xprop

export SHOTMARK_FRAMES_BINARY=$binary
run_on_virtual_display shotmark-frames-bench \
  npx vitest run -c bench/host-frames.config.ts --reporter=${SHOTMARK_BENCH_REPORTER:-dot} --silent=false
