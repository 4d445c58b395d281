# shellcheck shell=bash
# Builds the bench's bare WebKitGTK window (build/bench/bare-webkit) when it is missing or older
# than its source. It is no part of the app: only the start-up benches use it. Source this file.
bare_source=bench/start-up/bare-webkit.cpp
bare_binary=build/bench/bare-webkit
if [ ! -x "$bare_binary" ] || [ "$bare_source" -nt "$bare_binary" ]; then
  mkdir -p build/bench
  # shellcheck disable=SC2046  # pkg-config gives several words on purpose
  g++ -std=c++20 -O2 -Wall -Wextra -Werror "$bare_source" -o "$bare_binary" \
    $(pkg-config --cflags --libs webkitgtk-6.0 gtk4)
fi
