#!/usr/bin/env python3
"""Two game windows in one room: one window's picture shows the other's body.

Under Xvfb, through a parkour-server on a free port of 127.0.0.1: Alice
(the soldier skin) creates a room and walks ahead; Bob joins it from the
room list and shoots his view once Alice's body has followed her there.
Bob's view alone in a room of his own, from the same spawn point, is the
reference: the soldier's olive pixels stand ahead of Bob only when Alice
is there.

  online_two_windows.py --game build/src/app/parkour \
      --server-binary build/src/server/parkour-server [--picture OUT.png]

Exits 77 (skipped) without xvfb-run.
"""

import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

from online_scenario import AD, Failure, Timeline, check, menu_to_panel, start_server

WAIT = 60
SOLDIER = 2       # skin index: olive fatigues
WALK_FRAMES = 40  # Alice walks about five metres ahead of the spawn point


def create_room(t, name):
    t.step(wait={"lobby": True},
           ui=[{"type": "/Menu/Online/Create/RoomName", "value": name},
               {"click": "/Menu/Online/Create/CreateButton"}])


def close_level_ad(t, wait):
    # Every level load shows a placeholder interstitial in a window.
    wait = dict(wait, scene="level1", shown=AD)
    t.click(f"{AD}/Close", wait=wait)
    t.step(wait={"hidden": AD})


def alone_timeline():
    t = Timeline(WAIT)
    menu_to_panel(t, "Bob", window=True)
    create_room(t, "Alone")
    close_level_ad(t, {"bodies": 1})
    t.step(60, quit=True)
    return t.entries


def alice_timeline(done_file):
    t = Timeline(WAIT)
    menu_to_panel(t, "Alice", SOLDIER, window=True)
    create_room(t, "Rooftop")
    close_level_ad(t, {})
    t.step(wait={"bodies": 2})
    t.walk({"Vertical": 1.0}, WALK_FRAMES)
    t.step(wait={"file": done_file, "timeout": 120})
    t.step(quit=True)
    return t.entries


def bob_timeline():
    t = Timeline(WAIT)
    menu_to_panel(t, "Bob", window=True)
    t.click("Entry", wait={"lobby": True, "shown": "Entry"})
    close_level_ad(t, {})
    # Alice has walked ahead; her body here follows her stream.
    t.step(wait={"bodies": 2, "moved": ["Alice", 3.0]})
    t.step(60, quit=True)
    return t.entries


def read_png(path):
    """Width, height and rows of RGB(A) bytes of an 8-bit, non-interlaced PNG."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            check(depth == 8 and colour in (2, 6) and interlace == 0, "unexpected PNG format")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                row[i] = (row[i] + pred) & 255
        rows.append(row)
        previous = row
    return width, height, channels, rows


def olive(r, g, b):
    # The soldier's fatigues, lit or shaded: green leads, blue trails.
    return g > b + 12 and g >= r - 4 and g > 30


def body_pixels(picture, reference):
    """Pixels of the olive body in picture that the reference does not have."""
    width, height, channels, rows = read_png(picture)
    w2, h2, c2, base = read_png(reference)
    check((width, height) == (w2, h2), "pictures of different sizes")
    found = []
    for y in range(height):
        row, ref = rows[y], base[y]
        for x in range(width):
            i, j = x * channels, x * c2
            r, g, b = row[i:i + 3]
            if olive(r, g, b) and abs(r - ref[j]) + abs(g - ref[j + 1]) + abs(b - ref[j + 2]) > 30:
                found.append((x, y))
    return width, height, found


def window(args, work, name, entries, port, picture=None):
    path = os.path.join(work, f"{name}.json")
    with open(path, "w") as out:
        json.dump(entries, out, indent=1)
    command = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", args.game,
               "--frames", "100000", "--data-dir", os.path.join(work, name),
               "--input", path, "--server", f"127.0.0.1:{port}"]
    if picture:
        command += ["--screenshot", picture]
    log = open(os.path.join(work, f"{name}.log"), "w+")
    return subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT), log


def finish(game, log, name, timeout):
    try:
        code = game.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        game.kill()
        game.wait()
        code = "timed out"
    log.seek(0)
    text = log.read()
    check(code == 0, f"{name} exited {code}:\n" + "\n".join(text.splitlines()[-30:]))


def run(args):
    if shutil.which("xvfb-run") is None:
        print("xvfb-run not found: skipped")
        return 77
    work = tempfile.mkdtemp(prefix="two-windows-")
    server, ok = None, False
    games = []
    try:
        server, port = start_server(args.server_binary, work)
        alone = os.path.join(work, "alone.png")
        game, log = window(args, work, "alone", alone_timeline(), port, alone)
        games.append(game)
        finish(game, log, "Bob alone", 120)
        done = os.path.join(work, "bob-done")
        # A picture of her own too: a shooting window steps a fixed 1/60 s,
        # so she walks the same distance every run.
        alice, alice_log = window(args, work, "alice", alice_timeline(done), port,
                                  os.path.join(work, "alice.png"))
        games.append(alice)
        together = args.picture or os.path.join(work, "together.png")
        bob, bob_log = window(args, work, "bob", bob_timeline(), port, together)
        games.append(bob)
        finish(bob, bob_log, "Bob", 150)
        open(done, "w").close()
        finish(alice, alice_log, "Alice", 60)

        width, height, seen = body_pixels(together, alone)
        _, _, ghost = body_pixels(alone, together)
        check(len(seen) >= 300, f"only {len(seen)} pixels of Alice's body in Bob's view")
        xs = sorted(x for x, _ in seen)
        ys = sorted(y for _, y in seen)
        middle_x, middle_y = xs[len(xs) // 2], ys[len(ys) // 2]
        check(width * 0.3 < middle_x < width * 0.7, f"the body is off to the side ({middle_x})")
        check(middle_y < height * 0.85, f"the body is not ahead but at the bottom ({middle_y})")
        check(len(ghost) < len(seen) // 10, f"{len(ghost)} olive pixels with Bob alone")
        print(f"Alice's body: {len(seen)} olive pixels around ({middle_x}, {middle_y}) of "
              f"{width}x{height}; {len(ghost)} with Bob alone")
        ok = True
    except Failure as error:
        print(f"FAILED: {error}")
    finally:
        for game in games:
            if game.poll() is None:
                game.kill()
                game.wait()
        if server is not None:
            server.terminate()
            server.wait()
        if ok and not args.keep:
            shutil.rmtree(work, ignore_errors=True)
        else:
            print(f"files in {work}")
    return 0 if ok else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--server-binary", required=True)
    parser.add_argument("--picture", help="where Bob's view with Alice is written")
    parser.add_argument("--keep", action="store_true", help="keep the files of a passing run")
    return run(parser.parse_args())


if __name__ == "__main__":
    sys.exit(main())
