#!/usr/bin/env python3
"""Build-time generator of the default window icon header.

    window_icon_header.py <32 x 32 RGBA PNG> <output .hpp>

Decodes the PNG (8-bit RGBA, not interlaced: what icons/make-icons.sh renders) with the standard
library alone and writes a C++ header holding its 4096 bytes, rows top to bottom.
"""

import os
import struct
import sys
import zlib

WIDTH = HEIGHT = 32
CHANNELS = 4  # RGBA, one byte each


def fail(message):
    sys.exit(f"window_icon_header.py: {message}")


def read_chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("not a PNG file")
    offset = 8
    while offset < len(data):
        (length,) = struct.unpack(">I", data[offset : offset + 4])
        kind = data[offset + 4 : offset + 8]
        body = data[offset + 8 : offset + 8 + length]
        (crc,) = struct.unpack(">I", data[offset + 8 + length : offset + 12 + length])
        if zlib.crc32(kind + body) != crc:
            fail(f"damaged {kind.decode(errors='replace')} chunk")
        yield kind, body
        offset += 12 + length


def paeth(left, up, up_left):
    estimate = left + up - up_left
    distances = (abs(estimate - left), abs(estimate - up), abs(estimate - up_left))
    if distances[0] <= distances[1] and distances[0] <= distances[2]:
        return left
    return up if distances[1] <= distances[2] else up_left


def unfilter(raw, width, height):
    stride = width * CHANNELS
    pixels = bytearray()
    previous = bytearray(stride)
    for row in range(height):
        start = row * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1 : start + 1 + stride])
        for i in range(stride):
            left = line[i - CHANNELS] if i >= CHANNELS else 0
            up = previous[i]
            up_left = previous[i - CHANNELS] if i >= CHANNELS else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + paeth(left, up, up_left)) & 0xFF
            elif kind != 0:
                fail(f"unknown row filter {kind}")
        pixels += line
        previous = line
    return bytes(pixels)


def decode_rgba(path):
    with open(path, "rb") as file:
        data = file.read()
    header = None
    compressed = b""
    for kind, body in read_chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
    if header is None:
        fail("no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if (width, height) != (WIDTH, HEIGHT):
        fail(f"the icon is {width} x {height} pixels, not {WIDTH} x {HEIGHT}")
    if depth != 8 or colour != 6 or interlace != 0:
        fail("the icon must be 8-bit RGBA without interlacing (PNG32)")
    rgba = unfilter(zlib.decompress(compressed), width, height)
    if len(rgba) != WIDTH * HEIGHT * CHANNELS:
        fail("the image data is short")
    return rgba


def header_text(rgba, source):
    rows = [", ".join(f"0x{b:02x}" for b in rgba[i : i + 16]) for i in range(0, len(rgba), 16)]
    body = ",\n    ".join(rows)
    return f"""// Generated at build time by host/tools/window_icon_header.py from {source}. Do not edit.
// The default window icon: {WIDTH} x {HEIGHT} pixels, RGBA with 8 bits per channel, rows top
// to bottom.
#pragma once

#include <array>
#include <cstdint>

namespace shotmark {{

inline constexpr std::array<std::uint8_t, {len(rgba)}> kDefaultWindowIconRgba = {{
    {body}}};

}}  // namespace shotmark
"""


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: window_icon_header.py <32 x 32 RGBA PNG> <output .hpp>")
    source, output = sys.argv[1], sys.argv[2]
    text = header_text(decode_rgba(source), os.path.basename(source))
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    temporary = output + ".tmp"
    with open(temporary, "w") as file:
        file.write(text)
    os.replace(temporary, output)  # never leaves half a header behind


if __name__ == "__main__":
    main()
