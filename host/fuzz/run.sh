#!/usr/bin/env bash
# Bounded libFuzzer run of the host's URL handling and download naming (make fuzz).
#   FUZZ_SECONDS   seconds for the URL fuzzer (default 60; the name fuzzer gets a third of it)
# Builds with clang, AddressSanitizer and UndefinedBehaviorSanitizer in build/fuzz-clang.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${FUZZ_SECONDS:-60}
build=build/fuzz-clang
if ! command -v clang++ >/dev/null; then
  echo "make fuzz: clang++ is missing (apt-get install clang)" >&2
  exit 1
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DSHOTMARK_APP=OFF -DSHOTMARK_TESTS=OFF -DSHOTMARK_FUZZ=ON >/dev/null
cmake --build "$build" -j 2 --target shotmark-url-fuzzer shotmark-download_name-fuzzer

run() {
  local name=$1 time=$2
  local corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  echo "fuzz: $name for ${time}s"
  "$build/host/fuzz/shotmark-$name-fuzzer" -max_total_time="$time" -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$build/" "$corpus" "host/fuzz/seeds/$name"
}

run url "$seconds"
run download_name "$(( seconds / 3 > 5 ? seconds / 3 : 5 ))"
echo "fuzz: no failure found"
