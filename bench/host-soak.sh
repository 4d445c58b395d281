#!/usr/bin/env bash
# Memory while playing in the desktop app (see bench/host-soak.run.ts): a restored board of 1,000
# notes and one of 10,000, each playing for SHOTMARK_SOAK_MINUTES minutes on a virtual display of
# its own whose OpenGL runs on the processor, with WebKit's web process, the host and WebKit's
# network process sampled each minute, then a minute paused. Prints the curves, the growth after
# the first two minutes and what the pause gave back; asserts nothing.
#
#   bash bench/host-soak.sh [BINARY]     (default build/shotmark-test)
# SHOTMARK_SOAK_MINUTES (5, the short form make bench runs; the full soak is 30),
# SHOTMARK_SOAK_NOTES (the boards, "1000 10000"),
# SHOTMARK_SOAK_CORES (one core list for taskset -c per board, separated by spaces: the boards
# run at the same time, each on its own cores, everything of its run pinned there, the virtual
# display included; one list runs the boards in turn on it. Default: the machine's last four
# cores as two pairs).
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/host/xvfb.sh

source bench/support/test-builds.sh
SHOTMARK_SOAK_BINARY=$(test_builds "host soak" "${1:-build/shotmark-test}")
require_tools Xvfb xdotool xwininfo xprop taskset pulseaudio

read -r -a boards <<<"${SHOTMARK_SOAK_NOTES:-1000 10000}"
if [ -z "${SHOTMARK_SOAK_CORES:-}" ]; then
  last=$(($(nproc) - 1))
  if [ "$last" -ge 3 ]; then
    SHOTMARK_SOAK_CORES="$((last - 3)),$((last - 2)) $((last - 1)),$last"
  else
    SHOTMARK_SOAK_CORES="0-$last"
  fi
fi
read -r -a cores <<<"$SHOTMARK_SOAK_CORES"
export SHOTMARK_SOAK_BINARY SHOTMARK_SOAK_MINUTES=${SHOTMARK_SOAK_MINUTES:-5}

summaries=$(mktemp -d "${TMPDIR:-/tmp}/shotmark-soak.XXXXXX")
trap 'rm -rf "$summaries"' EXIT

# soak NOTES CORES: one board's soak, every process of it pinned to CORES, its lines prefixed.
soak() {
  local notes=$1 on=$2
  (
    taskset -c -p "$on" "$BASHPID" >/dev/null
    export SHOTMARK_SOAK_NOTES=$notes SHOTMARK_SOAK_CORES=$on
    export SHOTMARK_SOAK_SUMMARY="$summaries/$notes.txt"
    # Its lines go through sed, to the terminal: no colour codes in them.
    export NO_COLOR=1
    run_on_virtual_display "shotmark-soak-$notes" \
      npx vitest run -c bench/host-soak.config.ts --reporter="${SHOTMARK_BENCH_REPORTER:-dot}" \
      --silent=false
  ) 2>&1 | sed -u "s/^/[$notes notes] /"
}

status=0
if [ "${#cores[@]}" -ge "${#boards[@]}" ]; then
  pids=()
  for i in "${!boards[@]}"; do
    soak "${boards[$i]}" "${cores[$i]}" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
else
  for notes in "${boards[@]}"; do soak "$notes" "${cores[0]}" || status=1; done
fi

echo
for notes in "${boards[@]}"; do
  if [ -s "$summaries/$notes.txt" ]; then cat "$summaries/$notes.txt"; else echo "soak at $notes notes: no figures"; fi
  echo
done
exit $status
