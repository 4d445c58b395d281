#!/usr/bin/env bash
# Prints Shotmark's performance figures. Nothing here asserts a time: figures are for reading.
set -uo pipefail
cd "$(dirname "$0")/.."

status=0
section() { printf '\n== %s ==\n' "$1"; }

if compgen -G 'bench/*.bench.ts' >/dev/null; then
  section "page builders and scans (vitest bench)"
  npx vitest bench --run -c vitest.bench.config.ts || status=1
fi

# Figures measured in a real Chromium (decode, frame times, storage): scripts that print.
for script in bench/browser/*.run.ts; do
  [ -e "$script" ] || continue
  section "$script"
  npx vitest run -c vitest.bench-browser.config.ts "$script" || status=1
done

for script in bench/*.sh; do
  [ "$(basename "$script")" = run.sh ] && continue
  section "$script"
  bash "$script" || status=1
done

exit $status
