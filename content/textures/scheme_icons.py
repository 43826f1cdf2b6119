#!/usr/bin/env python3
"""Makes the pictures of the four control schemes for the in-level settings
panel (standard library only): a phone screen in landscape with where the
thumbs go, white on transparent, so an image's colour tints them.
Run from anywhere: python3 content/textures/scheme_icons.py
"""
import math
import os
import struct
import zlib

W, H = 256, 144
HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(name, alpha):
    raw = bytearray()
    for y in range(H):
        raw.append(0)
        for x in range(W):
            a = max(0.0, min(1.0, alpha(x + 0.5, y + 0.5)))
            raw += bytes((255, 255, 255, int(round(a * 255))))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name + ".png"), "wb") as f:
        f.write(png)


def ring(cx, cy, r, width):
    return lambda x, y: 1.0 - abs(math.hypot(x - cx, y - cy) - r) / width


def disc(cx, cy, r):
    return lambda x, y: r - math.hypot(x - cx, y - cy) + 0.5


def box_outline(x0, y0, x1, y1, width, radius=0.0):
    def shape(x, y):
        dx = max(x0 + radius - x, 0.0, x - (x1 - radius))
        dy = max(y0 + radius - y, 0.0, y - (y1 - radius))
        outside = math.hypot(dx, dy) - radius
        if dx == 0.0 and dy == 0.0:
            outside = -min(x - x0, x1 - x, y - y0, y1 - y)
        return 1.0 - abs(outside) / width

    return shape


def dashed(shape, cx, cy, parts):
    def cut(x, y):
        angle = math.atan2(y - cy, x - cx) % (2 * math.pi)
        return shape(x, y) if int(angle / (2 * math.pi) * parts * 2) % 2 == 0 else 0.0

    return cut


def faint(shape, level):
    return lambda x, y: shape(x, y) * level


def union(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


# The phone's screen and a button on the right, common to the touch schemes.
SCREEN = box_outline(6, 6, W - 6, H - 6, 3.0, 14)
JUMP = disc(214, 104, 12)
STICK = union(ring(58, 96, 26, 3.0), disc(58, 96, 10))
FULL_LOOK = faint(box_outline(132, 18, 240, 126, 2.0), 0.45)

write_png("scheme-static", union(SCREEN, STICK, FULL_LOOK, JUMP))
# The stick comes up under the thumb: a dashed ring where it may appear.
write_png(
    "scheme-dynamic",
    union(
        SCREEN,
        dashed(ring(62, 78, 42, 2.5), 62, 78, 12),
        ring(70, 90, 22, 3.0),
        disc(70, 90, 8),
        FULL_LOOK,
        JUMP,
    ),
)
write_png(
    "scheme-lookpad",
    union(SCREEN, STICK, box_outline(150, 30, 230, 80, 3.0, 6), disc(190, 55, 6), JUMP),
)
# A pad: body, two grips, a cross and four buttons.
PAD = union(
    box_outline(64, 44, 192, 100, 3.5, 24),
    box_outline(92, 64, 96, 80, 2.0),
    box_outline(86, 70, 102, 74, 2.0),
    disc(162, 62, 5),
    disc(174, 72, 5),
    disc(150, 72, 5),
    disc(162, 82, 5),
)
write_png("scheme-gamepad", PAD)
