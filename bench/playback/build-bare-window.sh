# shellcheck shell=bash
# Builds the playback bench's floor, a bare WebKitGTK window moving one small element
# (build/bench/bare-window), when it is missing or older than its source. It is no part of the
# app. Source this file.
floor_source=bench/playback/bare-window.cpp
floor_binary=build/bench/bare-window
if [ ! -x "$floor_binary" ] || [ "$floor_source" -nt "$floor_binary" ]; then
  mkdir -p build/bench
  # shellcheck disable=SC2046  # pkg-config gives several words on purpose
  g++ -std=c++20 -O2 -Wall -Wextra -Werror "$floor_source" -o "$floor_binary" \
    $(pkg-config --cflags --libs webkitgtk-6.0 gtk4)
fi
