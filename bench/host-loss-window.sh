#!/usr/bin/env bash
# How much recent work the desktop app loses when it ends soon after an edit: kill -9 of the
# host and its WebKit processes, Ctrl+Q, Ctrl+W and SIGTERM at delays after the last keystroke,
# then a restart on the same profile. Prints figures only.
#
#   bash bench/host-loss-window.sh [BINARY]     (default build/shotmark-test)
# SHOTMARK_LOSS_TRIALS (kill -9 trials per delay, 10), SHOTMARK_LOSS_CLOSE_TRIALS (other ways,
# 5), SHOTMARK_LOSS_MODES (kill,quit,close,term), SHOTMARK_LOSS_SONG_SECONDS (60).
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/host/xvfb.sh

binary=$(realpath -m "${1:-${SHOTMARK_LOSS_BINARY:-build/shotmark-test}}")
if [ ! -x "$binary" ]; then
  echo "loss window: $binary is missing; run \"make build\"" >&2
  exit 1
fi
require_tools Xvfb xdotool xwininfo xprop

export SHOTMARK_LOSS_BINARY="$binary"
run_on_virtual_display shotmark-loss-bench \
  npx vitest run -c bench/host-loss-window.config.ts --reporter=dot --silent=false
