#!/usr/bin/env python3
"""Makes the surface textures in this folder (standard library only).

Every box tiles its texture once per metre, so each picture is one metre of
surface. They stay light and low in contrast: the material colour tints them.
Run from anywhere: python3 content/textures/generate.py
"""
import math
import os
import random
import struct
import zlib

SIZE = 64
HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(name, pixels):
    """pixels: SIZE*SIZE (r, g, b) tuples of 0..255, row by row."""
    raw = bytearray()
    for y in range(SIZE):
        raw.append(0)  # no filter
        for x in range(SIZE):
            r, g, b = pixels[y * SIZE + x]
            raw += bytes((r, g, b, 255))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name + ".png"), "wb") as f:
        f.write(png)


def grey(v):
    c = max(0, min(255, int(round(v * 255))))
    return (c, c, c)


def tiling_noise(rng, cells):
    """Smooth value noise that wraps at the picture's edges."""
    grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(x, y):
        fx, fy = x * cells / SIZE, y * cells / SIZE
        x0, y0 = int(fx), int(fy)
        tx, ty = fx - x0, fy - y0
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        x1, y1 = (x0 + 1) % cells, (y0 + 1) % cells
        a = grid[y0][x0] + (grid[y0][x1] - grid[y0][x0]) * tx
        b = grid[y1][x0] + (grid[y1][x1] - grid[y1][x0]) * tx
        return a + (b - a) * ty

    return at


def concrete():
    rng = random.Random(11)
    coarse, fine = tiling_noise(rng, 4), tiling_noise(rng, 16)
    pixels = []
    for y in range(SIZE):
        for x in range(SIZE):
            v = 0.86 + 0.07 * coarse(x, y) + 0.05 * fine(x, y) + rng.uniform(-0.025, 0.025)
            if rng.random() < 0.01:
                v -= 0.12  # pores
            pixels.append(grey(v))
    return pixels


def metal():
    rng = random.Random(5)
    pixels = []
    for y in range(SIZE):
        # Four ribs a metre, lit from above.
        phase = (y % (SIZE // 4)) / (SIZE // 4)
        rib = 0.9 + 0.08 * math.cos(phase * 2 * math.pi)
        for x in range(SIZE):
            v = rib + rng.uniform(-0.02, 0.02)
            if phase > 0.92:
                v -= 0.2  # the groove between ribs
            pixels.append(grey(v))
    return pixels


def checker():
    pixels = []
    square = SIZE // 2  # half-metre squares
    for y in range(SIZE):
        for x in range(SIZE):
            dark = ((x // square) + (y // square)) % 2 == 1
            pixels.append(grey(0.12 if dark else 0.95))
    return pixels


def windows():
    """One window a metre: glass above a light sill band, a thin frame."""
    rng = random.Random(3)
    pixels = []
    for y in range(SIZE):
        for x in range(SIZE):
            glass = 6 <= x < 58 and 6 <= y < 44
            frame = 4 <= x < 60 and 4 <= y < 46 and not glass
            if glass:
                v = 0.30 + 0.10 * (1 - y / 44) + rng.uniform(-0.01, 0.01)
            elif frame:
                v = 0.72
            else:
                v = 0.93 + rng.uniform(-0.03, 0.03)
            pixels.append(grey(v))
    return pixels


write_png("concrete", concrete())
write_png("metal", metal())
write_png("checker", checker())
write_png("windows", windows())
