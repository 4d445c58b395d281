#!/usr/bin/env bash
# Renders the icon set from icon.svg (ImageMagick + python3). The outputs are checked in;
# run this only after changing the artwork. The build turns 32x32.png into the window icon bytes.
#   icons/32x32.png, 128x128.png, 128x128@2x.png   PNG, 8-bit RGBA
#   icons/512x512.png                               PNG, 8-bit RGBA (the installed 512 px icon)
#   icons/icon.ico                                  16, 24, 32, 48, 64, 128, 256
#   icons/icon.icns                                 PNG entries ic07..ic14
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

render() { convert -background none icon.svg -resize "$1x$1" -depth 8 "PNG32:$2"; }

render 32 32x32.png
render 128 128x128.png
render 256 128x128@2x.png
render 512 512x512.png

for size in 16 24 32 48 64 128 256 512 1024; do render "$size" "$tmp/$size.png"; done
convert "$tmp"/{16,24,32,48,64,128,256}.png icon.ico

python3 - "$tmp" <<'PY'
import struct, sys
tmp = sys.argv[1]
# OSType -> pixel size of the PNG it holds (ic11..ic14 are the @2x variants).
entries = [(b"ic07", 128), (b"ic08", 256), (b"ic09", 512), (b"ic10", 1024),
           (b"ic11", 32), (b"ic12", 64), (b"ic13", 256), (b"ic14", 512)]
body = b""
for ostype, size in entries:
    data = open(f"{tmp}/{size}.png", "rb").read()
    body += ostype + struct.pack(">I", 8 + len(data)) + data
open("icon.icns", "wb").write(b"icns" + struct.pack(">I", 8 + len(body)) + body)
PY

echo "icons: rendered"
