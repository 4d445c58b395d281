#!/usr/bin/env bash
# Lints the host's C++ (make lint): clang-format with host/.clang-format over every source and
# header, then clang-tidy with host/.clang-tidy over every host source the build tree compiles,
# using its compile_commands.json (build first). A source is tidied again only when its object
# file was rebuilt since it last passed, which a change to it or to any header it includes does,
# or when the check set changed; the sources run in parallel.
#   scripts/lint-host.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

mapfile -t sources < <(find host \( -name '*.cpp' -o -name '*.hpp' \) -print | sort)
clang-format --dry-run -Werror "${sources[@]}"

if [[ ! -f $build/compile_commands.json ]]; then
  echo "lint-host: $build/compile_commands.json is missing; run \"make build\" first" >&2
  exit 1
fi
stamps=$build/lint-host
mkdir -p "$stamps"

# One line per host source the build compiles (generated ones left out): the source, then the
# stamp that records its last clean run, when that stamp is older than one of its object files or
# than the check set.
mapfile -t stale < <(python3 - "$build/compile_commands.json" "$stamps" host/.clang-tidy <<'PY'
import json, os, shlex, sys

commands, stamps, config = sys.argv[1:4]
root = os.getcwd() + os.sep
objects = {}
for entry in json.load(open(commands)):
    source = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if not source.startswith(root + "host" + os.sep):
        continue
    words = shlex.split(entry["command"])
    output = words[words.index("-o") + 1]
    objects.setdefault(source[len(root):], []).append(os.path.join(entry["directory"], output))

def mtime(path):
    return os.stat(path).st_mtime if os.path.exists(path) else float("inf")

for source, outputs in sorted(objects.items()):
    stamp = os.path.join(stamps, source.replace(os.sep, "%") + ".ok")
    if not os.path.exists(stamp):
        print(source, stamp)
        continue
    newest = max([mtime(source), mtime(config)] + [mtime(output) for output in outputs])
    if newest > os.stat(stamp).st_mtime:
        print(source, stamp)
PY
)

if ((${#stale[@]} == 0)); then
  echo "lint-host: clang-tidy: no source changed since its last clean run"
  exit 0
fi
echo "lint-host: clang-tidy on ${#stale[@]} sources"
# Each job prints its findings, if any, and leaves a stamp only when the source is clean.
printf '%s\n' "${stale[@]}" | xargs -P "$(nproc)" -L 1 bash -c '
  if out=$(clang-tidy -p "$0" --quiet "$1" 2>&1); then
    touch "$2"
  else
    printf "%s\n" "$out" | grep -v "warnings generated\.$" >&2
    exit 1
  fi' "$build"
