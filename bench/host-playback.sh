#!/usr/bin/env bash
# Processor time of playback in the desktop app (see bench/host-playback.run.ts): a restored
# board of 500 notes and one of none, playing, against the floor, a bare WebKitGTK window moving
# one small element by a transform at 60 fps, all pinned to two cores of a virtual display whose
# OpenGL runs on the processor. Prints cores per second of playback and frames; asserts nothing.
#
#   bash bench/host-playback.sh [BINARY...]     (default build/shotmark-test; several to compare)
# SHOTMARK_PLAYBACK_ROUNDS (3), SHOTMARK_PLAYBACK_SECONDS (5 s a measurement),
# SHOTMARK_PLAYBACK_CORES (the cores to pin to, for taskset -c; the machine's last two).
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/host/xvfb.sh

source bench/support/test-builds.sh
SHOTMARK_PLAYBACK_BINARY=$(test_builds "host playback" "$@")
require_tools Xvfb xdotool xwininfo xprop taskset
source bench/playback/build-bare-window.sh

if [ -z "${SHOTMARK_PLAYBACK_CORES:-}" ]; then
  last=$(($(nproc) - 1))
  SHOTMARK_PLAYBACK_CORES=$((last > 0 ? last - 1 : 0)),$last
fi
export SHOTMARK_PLAYBACK_BINARY SHOTMARK_PLAYBACK_CORES
export SHOTMARK_PLAYBACK_FLOOR=$PWD/$floor_binary
run_on_virtual_display shotmark-playback-bench \
  npx vitest run -c bench/host-playback.config.ts --reporter="${SHOTMARK_BENCH_REPORTER:-dot}" --silent=false
