#!/usr/bin/env python3
"""Makes the menu's icons in this folder (standard library only): a star
and a padlock, white on transparent, so an image's colour tints them.
Run from anywhere: python3 content/textures/menu_icons.py
"""
import math
import os
import struct
import zlib

SIZE = 128
HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(name, alpha):
    raw = bytearray()
    for y in range(SIZE):
        raw.append(0)
        for x in range(SIZE):
            raw += bytes((255, 255, 255, alpha(x + 0.5, y + 0.5)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name + ".png"), "wb") as f:
        f.write(png)


def inside(poly, x, y):
    hit = False
    for i in range(len(poly)):
        (x1, y1), (x2, y2) = poly[i], poly[i - 1]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def supersampled(test):
    def alpha(x, y):
        n = 0
        for dy in (-0.25, 0.25):
            for dx in (-0.25, 0.25):
                n += test(x + dx, y + dy)
        return int(255 * n / 4)
    return alpha


def star():
    c = SIZE / 2
    points = []
    for i in range(10):
        r = SIZE * (0.48 if i % 2 == 0 else 0.2)
        a = -math.pi / 2 + i * math.pi / 5
        points.append((c + r * math.cos(a), c + 4 + r * math.sin(a)))
    return supersampled(lambda x, y: inside(points, x, y))


def lock():
    s = SIZE

    def test(x, y):
        body = 0.2 * s <= x <= 0.8 * s and 0.45 * s <= y <= 0.9 * s
        d = math.hypot(x - 0.5 * s, y - 0.45 * s)
        shackle = 0.17 * s <= d <= 0.26 * s and y <= 0.45 * s
        keyhole = math.hypot(x - 0.5 * s, y - 0.64 * s) < 0.06 * s or (
            abs(x - 0.5 * s) < 0.025 * s and 0.64 * s <= y <= 0.78 * s)
        return (body and not keyhole) or shackle
    return supersampled(test)


if __name__ == "__main__":
    write_png("star", star())
    write_png("lock", lock())
