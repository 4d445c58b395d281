#!/usr/bin/env bash
# The beat finder's accuracy against aubio: renders the set of generated songs once (MIDI through
# Debian's fluidsynth and its General MIDI sound font, then MP3 and OGG, kept under
# ~/.cache/shotmark-beats/), runs our analysis on the decoded samples and `aubio beat` on the same
# files, and prints per song our beat F, aubio's and our downbeat F (MIREX F-measure, ±70 ms, the
# first 5 s left out), with the means. The speed figure (a 4-minute song through the worker in
# Chromium against aubio, on two cores) is bench/browser/beats.run.ts.
#
#   bash bench/beats.sh          SHOTMARK_BEATS_ONLY=funk bash bench/beats.sh   (songs by name)
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in fluidsynth aubio ffmpeg; do
  if ! command -v "$tool" >/dev/null; then
    echo "beats: $tool is missing; run \"make setup\" (apt-get install fluidsynth fluid-soundfont-gm aubio-tools ffmpeg)" >&2
    exit 1
  fi
done
npx vitest run -c bench/beats/vitest.config.ts --reporter=dot
