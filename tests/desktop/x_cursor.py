#!/usr/bin/env python3
"""Prints what the X server's pointer looks like now, as "WIDTHxHEIGHT HASH" of its image (XFixes).

    x_cursor.py      (on $DISPLAY)

Two shapes print two different lines; the same shape prints the same line.
"""
import ctypes
import ctypes.util
import hashlib
import sys


class CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong),
                ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def main():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("x_cursor: no X display")
    image = xfixes.XFixesGetCursorImage(display)
    if not image:
        sys.exit("x_cursor: the server has no XFixes cursor image")
    c = image.contents
    pixels = [c.pixels[i] & 0xFFFFFFFF for i in range(c.width * c.height)]
    digest = hashlib.sha1(b"".join(p.to_bytes(4, "little") for p in pixels)).hexdigest()[:12]
    print(f"{c.width}x{c.height} {digest}")
    x11.XFree(image)
    x11.XCloseDisplay(display)


main()
