#!/usr/bin/env bash
# Host end-to-end tier: the built app (build/shotmark, build/shotmark-test) on a private Xvfb
# display, driven by WebKitWebDriver and xdotool. Extra arguments go to vitest (e.g. a file).
set -euo pipefail
cd "$(dirname "$0")/../../.."
source tests/e2e/host/xvfb.sh

for file in build/shotmark build/shotmark-test dist/index.html; do
  if [ ! -e "$file" ]; then
    echo "host e2e: $file is missing; run \"make build\" first" >&2
    exit 1
  fi
done
require_tools Xvfb WebKitWebDriver xdotool xwininfo xprop import

workdir=$(mktemp -d "${TMPDIR:-/tmp}/shotmark-host-e2e.XXXXXX")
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
echo "host e2e: Xvfb on $DISPLAY"
export SHOTMARK_E2E_TMP="$workdir"

runner=(npx vitest run -c vitest.host.config.ts "$@")
if command -v dbus-run-session >/dev/null 2>&1; then
  runner=(dbus-run-session -- "${runner[@]}")
fi
# Its own process group, so the apps, web processes and drivers it starts can all be ended.
setsid -w "${runner[@]}" &
runner_pgid=$!
set +e
wait "$runner_pgid"
status=$?
set -e
exit "$status"
