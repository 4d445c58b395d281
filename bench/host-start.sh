#!/usr/bin/env bash
# Host start-up figures: cold start of the test build to the page's load event (median of 10,
# fresh user folders each time), resident memory after start, embedded bundle sizes and the
# release binary's size. Prints figures only.
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/host/xvfb.sh

if [ ! -x build/shotmark-test ] || [ ! -x build/shotmark ]; then
  echo "host start-up: build/shotmark and build/shotmark-test are missing; run \"make build\"" >&2
  exit 1
fi
require_tools Xvfb xdotool xwininfo xprop

workdir=$(mktemp -d "${TMPDIR:-/tmp}/shotmark-host-bench.XXXXXX")
runner_pgid=
cleanup() {
  local status=$?
  trap - EXIT INT TERM
  if [ -n "$runner_pgid" ]; then stop_process_group "$runner_pgid"; fi
  stop_virtual_display
  rm -rf "$workdir"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_virtual_display "$workdir"
export SHOTMARK_E2E_TMP="$workdir" SHOTMARK_HOST_BENCH=1

runner=(npx vitest run -c vitest.host.config.ts --reporter=dot --silent=false)
if command -v dbus-run-session >/dev/null 2>&1; then
  runner=(dbus-run-session -- "${runner[@]}")
fi
setsid -w "${runner[@]}" &
runner_pgid=$!
set +e
wait "$runner_pgid"
status=$?
set -e
exit "$status"
