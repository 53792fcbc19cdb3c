#!/usr/bin/env python3
"""Prints a PNG's size as WIDTHxHEIGHT, or with --pixel X,Y the "R G B A" there (origin top left).

    png_size.py FILE [--pixel X,Y]

Reads 8-bit RGBA or RGB PNGs without interlacing, which is what the build and the game write.
"""
import struct
import sys
import zlib


def chunks(data):
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def main():
    data = open(sys.argv[1], "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"png_size: {sys.argv[1]} is not a PNG")
    header = dict(chunks(data))[b"IHDR"]
    width, height, depth, colour = struct.unpack(">IIBB", header[:10])
    if len(sys.argv) < 4:
        print(f"{width}x{height}")
        return
    x, y = (int(v) for v in sys.argv[3].split(","))
    if depth != 8 or colour not in (2, 6):
        sys.exit("png_size: only 8-bit RGB or RGBA pixels are read")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(b"".join(body for kind, body in chunks(data) if kind == b"IDAT"))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for r in range(height):
        kind, line = raw[r * (stride + 1)], bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    px = rows[y][x * channels:(x + 1) * channels]
    print(" ".join(str(v) for v in (list(px) + [255])[:4]))


main()
