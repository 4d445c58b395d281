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

run_on_virtual_display shotmark-host-e2e npx vitest run -c vitest.host.config.ts "$@"
