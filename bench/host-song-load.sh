#!/usr/bin/env bash
# Song loads in the desktop app against a native decoder (see bench/host-song-load.run.ts):
# from a song chosen to its waveform drawn, timed in the page, for a 4-minute OGG and MP3 (the
# median of three loads each) and a 60-minute OGG loaded several times in a row in one app;
# beside each, `ffmpeg -f f32le` piped into a native peak pass on the same file (median of
# three); and the peak resident memory of the app's web process during each load, to the
# waveform and on until the song's beat search is over, with whether every 60-minute load
# finished (a web process that ends fails its load; the host brings the page back and the
# bench goes on). Everything is pinned to the same two cores of a virtual display. The songs are
# made once with ffmpeg into build/bench-cache/song-load/. Prints figures; asserts nothing.
#
#   bash bench/host-song-load.sh [BINARY...]   (default build/shotmark-test; several to compare)
# SHOTMARK_SONG_LOAD_LONG_RUNS (60-minute loads in a row; 3, the full run is 10),
# SHOTMARK_SONG_LOAD_CORES (the cores to pin to, for taskset -c; 2,3),
# SHOTMARK_SONG_LOAD_ANALYSIS_SECONDS (how long to follow the beat search after a load; 120),
# SHOTMARK_SONG_LOAD_CACHE (where the songs are kept).
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/host/xvfb.sh

source bench/support/test-builds.sh
SHOTMARK_SONG_LOAD_BINARY=$(test_builds "host song load" "$@")
require_tools Xvfb xdotool xwininfo xprop taskset ffmpeg fluidsynth cc
source bench/song-load/build-peak-pass.sh

export SHOTMARK_SONG_LOAD_BINARY
export SHOTMARK_SONG_LOAD_PEAK_PASS=$PWD/$peak_pass_binary
run_on_virtual_display shotmark-song-load-bench \
  npx vitest run -c bench/host-song-load.config.ts --reporter="${SHOTMARK_BENCH_REPORTER:-dot}" --silent=false
