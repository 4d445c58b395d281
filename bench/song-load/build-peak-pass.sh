# shellcheck shell=bash
# Builds the song-load bench's native reference, a peak pass over samples read from stdin
# (build/bench/peak-pass), when it is missing or older than its source. It is no part of the
# app. Source this file.
peak_pass_source=bench/song-load/peak-pass.c
peak_pass_binary=build/bench/peak-pass
if [ ! -x "$peak_pass_binary" ] || [ "$peak_pass_source" -nt "$peak_pass_binary" ]; then
  mkdir -p build/bench
  cc -std=c11 -O2 -Wall -Wextra -Werror "$peak_pass_source" -o "$peak_pass_binary" -lm
fi
