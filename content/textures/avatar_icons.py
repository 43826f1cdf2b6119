#!/usr/bin/env python3
"""Makes the player picture of the online panel and the room's player list:
a head and shoulders in a round frame, white on transparent, so an image's
colour tints it. Run from anywhere: python3 content/textures/avatar_icons.py
"""
import math

from menu_icons import SIZE, supersampled, write_png


def avatar():
    s = SIZE

    def test(x, y):
        if math.hypot(x - 0.5 * s, y - 0.5 * s) > 0.48 * s:
            return False
        head = math.hypot(x - 0.5 * s, y - 0.38 * s) < 0.18 * s
        shoulders = ((x - 0.5 * s) / (0.34 * s)) ** 2 + ((y - 0.92 * s) / (0.32 * s)) ** 2 < 1
        return head or shoulders
    return supersampled(test)


if __name__ == "__main__":
    write_png("avatar", avatar())
