#!/usr/bin/env bash
# Frames of the zoomed work area in the desktop app (WebKitGTK on a virtual display, the test
# build): a restored draft of 500 notes on a 4-minute song, zoomed to 20 ms per pixel, scrolled
# with real horizontal wheel clicks and zoomed with real Ctrl+wheel clicks from xdotool, one per
# display frame, then played; beside it the same song with no notes, whose playing interval is
# the base of the ratios. Prints the animation-frame interval p50 / p95 / max and the ratios.
#
#   bash bench/host-zoom-frames.sh [BINARY]     (default build/shotmark-test)
# SHOTMARK_FRAME_ROUNDS sets the rounds (3).
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/host/xvfb.sh

source bench/support/test-builds.sh
SHOTMARK_ZOOM_FRAMES_BINARY=$(test_builds "host zoom frames" "$@")
require_tools Xvfb xdotool xwininfo xprop

export SHOTMARK_ZOOM_FRAMES_BINARY
run_on_virtual_display shotmark-zoom-frames-bench \
  npx vitest run -c bench/host-zoom-frames.config.ts --reporter="${SHOTMARK_BENCH_REPORTER:-dot}" --silent=false
