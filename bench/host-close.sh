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

binaries=()
for binary in "${@:-build/shotmark-test}"; do
  binary=$(realpath -m "$binary")
  if [ ! -x "$binary" ]; then
    echo "close time: $binary is missing; run \"make build\"" >&2
    exit 1
  fi
  binaries+=("$binary")
done
require_tools Xvfb xdotool xwininfo xprop

SHOTMARK_CLOSE_BINARIES=$(printf '%s\n' "${binaries[@]}")
export SHOTMARK_CLOSE_BINARIES
run_on_virtual_display shotmark-close-bench \
  npx vitest run -c bench/host-close.config.ts --reporter=dot --silent=false
