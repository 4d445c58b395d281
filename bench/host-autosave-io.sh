#!/usr/bin/env bash
# What auto-save writes to disk and how long a save takes in the desktop app, with a 5 MB and a
# 50 MB song (see bench/host-autosave-io.run.ts). Prints figures only.
#
#   bash bench/host-autosave-io.sh [BINARY...]     (default build/shotmark-test)
# Several test builds may be given to compare them. SHOTMARK_IO_SAVES (saves per size, 20).
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/host/xvfb.sh

binaries=()
for binary in "${@:-build/shotmark-test}"; do
  binary=$(realpath -m "$binary")
  if [ ! -x "$binary" ]; then
    echo "auto-save writes: $binary is missing; run \"make build\"" >&2
    exit 1
  fi
  binaries+=("$binary")
done
require_tools Xvfb xdotool xwininfo xprop

SHOTMARK_IO_BINARIES=$(printf '%s\n' "${binaries[@]}")
export SHOTMARK_IO_BINARIES
run_on_virtual_display shotmark-io-bench \
  npx vitest run -c bench/host-autosave-io.config.ts --reporter="${SHOTMARK_BENCH_REPORTER:-dot}" --silent=false
