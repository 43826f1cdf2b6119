#!/usr/bin/env python3
"""Writes an input timeline that plays a level's route as a good runner would.

    route-timeline.py content/levels/level1.level OUT.json [--parkour BIN]

Run held from the end of the countdown; each piece's input (jump, double
jump, slide, the veer onto a wall) is pressed on the first frame the player
reaches its take-off point, found by playing the timeline so far headless.
The result is a starting point: check it with the scenario test, or record
a better run with --record-input in the window.
"""

import importlib.util
import json
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("build_level", os.path.join(HERE, "build-level.py"))
build_level = importlib.util.module_from_spec(spec)
spec.loader.exec_module(build_level)

COUNTDOWN_END = 250
SPRINT_PER_FRAME = 22.0 / 60
WALL_RUN_VEER = 22.0 / 9.3  # units along per unit aside, turned 25 degrees at a sprint

# piece -> (take-off distance before the piece starts, events after the press)
def actions(kind, args):
    tap = lambda button: [(0, {button: True}), (1, {button: False})]
    if kind in ("gap", "vault"):
        return 1.5, tap("Jump")
    if kind == "djump":
        return 1.5, tap("Jump") + [(15, {"Jump": True}), (16, {"Jump": False})]
    if kind == "dashgap":
        return 1.5, tap("Jump") + [(6, {"Fun": True}), (7, {"Fun": False})]
    if kind == "climb":
        return 2.5, tap("Jump")
    if kind == "slide":
        return 7.0, [(0, {"Crouch": True}), (40, {"Crouch": False})]
    if kind == "wallrun":
        turn = 1 if args[0] == "right" else -1
        # veer at the wall, and turn back to the route once across the pit
        return 12.0, [(0, {"axis:Mouse X": turn}), (5, {"axis:Mouse X": 0}),
                      (17, {"Jump": True}), (18, {"Jump": False}),
                      (100, {"axis:Mouse X": -turn}), (105, {"axis:Mouse X": 0})]
    return None


def timeline(events):
    frames = {}
    for frame, values in events:
        entry = frames.setdefault(frame, {"frame": frame})
        for key, value in values.items():
            if key.startswith("axis:"):
                entry.setdefault("axes", {})[key[5:]] = value
            else:
                entry.setdefault("buttons", {})[key] = value
    return [frames[f] for f in sorted(frames)]


def player(parkour, scene, events, frames, tmp):
    """The player's position and activities after the timeline so far."""
    path = os.path.join(tmp, "t.json")
    with open(path, "w") as f:
        json.dump(timeline(events), f)
    out = os.path.join(tmp, "d.json")
    subprocess.run([parkour, "--headless", "--scene", scene, "--input", path, "--frames", str(frames),
                    "--dump-state", out, "--data-dir", os.path.join(tmp, "data")], check=True,
                   stdout=subprocess.DEVNULL)
    with open(out) as f:
        state = json.load(f)["player"]
    return state["position"], state["activities"], state["velocity"]


def player_z(parkour, scene, events, frames, tmp):
    return player(parkour, scene, events, frames, tmp)[0][2]


DEGREES_PER_LOOK = 5.0  # a frame of Mouse X 1 turns the view 5 degrees
WALL_TOUCH = 2.9  # |x| of the capsule against a corridor wall 4 off the line


def first_frame(parkour, scene, events, frame, limit, holds, tmp):
    """The first frame from `frame` on where holds(position, activities) is true."""
    while frame < limit:
        position, activities, _ = player(parkour, scene, events, frame, tmp)
        if holds(position, activities):
            return frame
        frame += 1
    return None


def wall_route(parkour, scene, events, frame, kind, args, z, top, tmp):
    """The presses of a corridor: veer onto a wall, then wall jumps (walls)
    or a hang and one jump across (hang), each found by playing ahead."""
    length = float(args[0] if kind == "walls" else args[1])
    side = 1 if kind == "walls" or args[0] == "right" else -1
    end = z + length
    rise = float(args[2]) if kind == "walls" and len(args) > 2 else 0.0
    events += [(frame, {"axis:Mouse X": side}), (frame + 5, {"axis:Mouse X": 0}),
               (frame + 17, {"Jump": True}), (frame + 18, {"Jump": False})]
    where = f"{kind} {' '.join(args)}"
    # a wall jump 12 into the pit; a hang 24 in
    depth = 12 if kind == "walls" else 24
    at = first_frame(parkour, scene, events, frame + 18, frame + 400,
                     lambda p, a: "WallRun" in a and p[2] >= z + depth, tmp)
    if at is None:
        sys.exit(f"{where}: no wall run on the way in")
    jumps = []
    if kind == "hang":
        # hang about a second, then jump off it toward the far wall
        events += [(at, {"Zoom": True}), (at + 1, {"Zoom": False})]
        jumps.append(at + 62)
    else:
        jumps.append(at)
    toward = -side
    while True:
        j = jumps[-1]
        events += [(j, {"Jump": True, "axis:Horizontal": toward}), (j + 1, {"Jump": False})]
        touch = first_frame(parkour, scene, events, j + 3, j + 120,
                            lambda p, a: p[0] * toward >= WALL_TOUCH, tmp)
        if touch is None:
            sys.exit(f"{where}: the jump on frame {j} does not reach the other wall")
        position, _, _ = player(parkour, scene, events, touch, tmp)
        # on across while the far roof is out of reach: about 10 on and 3 down
        if kind == "hang" or (position[2] >= end - 10 and position[1] >= top + rise + 3):
            events.append((touch, {"axis:Horizontal": 0}))
            last = touch
            break
        toward = -toward
        jumps.append(touch + 1)
    print(f"{where} at z {z:g}: wall jumps on frames {jumps}", file=sys.stderr)
    # off the corridor: once running on the far roof, turn toward a point on
    # the line 30 ahead (the walls leave the view wherever they turned it)
    landed = first_frame(parkour, scene, events, last, last + 300,
                         lambda p, a: p[2] >= end + 2, tmp) or last
    position, _, velocity = player(parkour, scene, events, landed + 4, tmp)
    heading = math.degrees(math.atan2(velocity[0], velocity[2]))
    wanted = math.degrees(math.atan2(-position[0], 30.0))
    events += [(landed + 4, {"axis:Mouse X": round((wanted - heading) / DEGREES_PER_LOOK, 3)}),
               (landed + 5, {"axis:Mouse X": 0})]
    return landed + 5


def main(argv):
    parkour = "build/src/app/parkour"
    if "--parkour" in argv:
        i = argv.index("--parkour")
        parkour = argv[i + 1]
        del argv[i:i + 2]
    description, out = argv
    b = build_level.Builder(description)
    b.read()
    scene = os.path.join(HERE, "..", "content", "scenes", b.meta["scene"] + ".json")
    events = [(0, {}), (COUNTDOWN_END, {"axis:Vertical": 1, "Run": True})]
    try:
        plan(parkour, scene, b, events)
    except SystemExit:
        # what was found so far, to play and see where the run goes wrong
        with open(out + ".partial", "w") as f:
            f.write(json.dumps(timeline(events), indent=1) + "\n")
        raise
    result = timeline(events)
    result[0] = {"comment": f"{b.meta['level']} route, written by scripts/route-timeline.py from "
                 f"{os.path.basename(description)}: Run held from the end of the countdown, each piece's "
                 "input pressed at its take-off point.", "frame": 0}
    with open(out, "w") as f:
        f.write(json.dumps(result, indent=1) + "\n")
    return 0


def plan(parkour, scene, b, events):
    last = COUNTDOWN_END
    with tempfile.TemporaryDirectory() as tmp:
        for kind, args, z, top in b.marks:
            act = (12.0, None) if kind in ("walls", "hang") else actions(kind, args)
            if act is None:
                continue
            before, presses = act
            target = z - before
            if kind == "wallrun":
                # off the line toward the wall (a wall run before leaves the runner
                # a little aside): veer later by what the veer covers sideways
                side = 1 if args[0] == "right" else -1
                x = player(parkour, scene, events, last + 1, tmp)[0][0]
                target += side * x * WALL_RUN_VEER
            # step ahead by the frames a sprint needs to reach the take-off,
            # one at a time at the end, so a fall and respawn is not mistaken
            frame, z_now = last + 1, player_z(parkour, scene, events, last + 1, tmp)
            while z_now < target:
                step = max(1, int((target - z_now) / SPRINT_PER_FRAME * 0.8))
                z_next = player_z(parkour, scene, events, frame + step, tmp)
                if z_next < z_now - 1 or frame - last > 3600:
                    sys.exit(f"{kind} {' '.join(args)}: the run does not reach z {target:g} "
                             f"(at {z_now:.1f} on frame {frame})")
                frame, z_now = frame + step, z_next
            lo = frame
            if presses is None:
                last = wall_route(parkour, scene, events, lo, kind, args, z, top, tmp)
                continue
            print(f"{kind} {' '.join(args)} at z {z:g}: press on frame {lo}", file=sys.stderr)
            events += [(lo + d, v) for d, v in presses]
            last = lo + max(d for d, _ in presses)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
