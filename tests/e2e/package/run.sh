#!/usr/bin/env bash
# Package tier: the Debian package that `make package` made, checked with lintian,
# desktop-file-validate and appstreamcli, then installed into this machine with apt (over an
# older build), started from /usr/bin on a private Xvfb display and purged. Runs as root, or
# with sudo that needs no password. Extra arguments go to vitest.
set -euo pipefail
cd "$(dirname "$0")/../../.."
source tests/e2e/host/xvfb.sh

version=$(sed -n 's/^project(shotmark VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
export SHOTMARK_DEB="$PWD/shotmark_${version}_$(dpkg --print-architecture).deb"
for file in "$SHOTMARK_DEB" build/CPackConfig.cmake build/shotmark-test dist/index.html; do
  if [ ! -e "$file" ]; then
    echo "package tests: $file is missing; run \"make package\" first" >&2
    exit 1
  fi
done
for tool in lintian:lintian desktop-file-validate:desktop-file-utils appstreamcli:appstream; do
  if ! command -v "${tool%%:*}" >/dev/null 2>&1; then
    echo "package tests: missing ${tool%%:*} (apt-get install ${tool#*:})" >&2
    exit 1
  fi
done
if ! /usr/bin/python3 -c 'import gi; gi.require_version("Gtk", "4.0")' 2>/dev/null; then
  echo "package tests: Debian's python3 lacks GTK 4 (apt-get install python3-gi gir1.2-gtk-4.0)" >&2
  exit 1
fi
require_tools Xvfb xdotool xwininfo xprop

run_on_virtual_display shotmark-package npx vitest run -c vitest.package.config.ts "$@"
