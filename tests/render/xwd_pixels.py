#!/usr/bin/env python3
"""Reads an X window dump (xwd, 24/32-bit TrueColor) and prints the RGB of the given points, or writes it as a PNG.

    xwd_pixels.py DUMP x,y [x,y ...]      prints "x,y r g b" per point (origin top left)
    xwd_pixels.py DUMP --png OUT.png      converts it, to look at
    xwd_pixels.py DUMP --same-as IN.png   exits 0 when an RGBA PNG of the same size shows the same colours
"""
import struct
import sys
import zlib


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    bits_per_pixel, bytes_per_line = fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    ncolors, byte_order = fields[19], fields[7]
    if bits_per_pixel != 32:
        sys.exit(f"xwd_pixels: {bits_per_pixel}-bit dumps are not read here")
    offset = header_size + ncolors * 12
    order = "<" if byte_order == 0 else ">"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [shift(m) for m in (red_mask, green_mask, blue_mask)]

    def pixel(x, y):
        (v,) = struct.unpack_from(order + "I", data, offset + y * bytes_per_line + x * 4)
        return tuple((v >> s) & 0xFF for s in shifts)

    return width, height, pixel


def read_png_rgba(path):
    data = open(path, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos : pos + 4])
        kind, body = data[pos + 4 : pos + 8], data[pos + 8 : pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if (depth, colour) != (8, 6):
                sys.exit("xwd_pixels: only 8-bit RGBA PNGs are read here")
        elif kind == b"IDAT":
            idat += body
    raw, stride, rows, prev = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for i in range(stride):
            a, b = line[i - 4] if i >= 4 else 0, prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p, pa, pb, pc = a + b - c, abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(line)
        prev = line
    return width, height, rows


def main():
    width, height, pixel = read_xwd(sys.argv[1])
    if sys.argv[2] == "--png":
        rows = b"".join(b"\x00" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
        open(sys.argv[3], "wb").write(png)
        return
    if sys.argv[2] == "--same-as":
        png_width, png_height, rows = read_png_rgba(sys.argv[3])
        if (png_width, png_height) != (width, height):
            sys.exit(f"size {width} x {height} on screen, {png_width} x {png_height} in {sys.argv[3]}")
        for y in range(height):
            for x in range(width):
                if tuple(rows[y][x * 4 : x * 4 + 3]) != pixel(x, y):
                    sys.exit(f"({x}, {y}): {pixel(x, y)} on screen, {tuple(rows[y][x * 4 : x * 4 + 3])} saved")
        return
    for point in sys.argv[2:]:
        x, y = (int(v) for v in point.split(","))
        print(point, *pixel(x, y))


main()
