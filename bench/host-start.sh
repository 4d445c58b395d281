#!/usr/bin/env bash
# Host start-up figures: cold start of the test build to the page's load event (median of 10,
# fresh user folders each time) side by side with a bare WebKitGTK window and Chromium in --app
# mode, resident memory after start, embedded bundle sizes and the release binary's size.
# Prints figures only.
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/host/xvfb.sh

if [ ! -x build/shotmark-test ] || [ ! -x build/shotmark ]; then
  echo "host start-up: build/shotmark and build/shotmark-test are missing; run \"make build\"" >&2
  exit 1
fi
require_tools Xvfb xdotool xwininfo xprop chromium
source bench/start-up/build-bare-webkit.sh

export SHOTMARK_HOST_BENCH=1
run_on_virtual_display shotmark-host-bench \
  npx vitest run -c vitest.host.config.ts --reporter=dot --silent=false --testTimeout=1800000
