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

# piece -> (take-off distance before the piece starts, events after the press)
def actions(kind, args):
    tap = lambda button: [(0, {button: True}), (1, {button: False})]
    if kind in ("gap", "vault"):
        return 1.5, tap("Jump")
    if kind == "djump":
        return 1.5, tap("Jump") + [(15, {"Jump": True}), (16, {"Jump": False})]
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


def player_z(parkour, scene, events, frames, tmp):
    path = os.path.join(tmp, "t.json")
    with open(path, "w") as f:
        json.dump(timeline(events), f)
    out = os.path.join(tmp, "d.json")
    subprocess.run([parkour, "--headless", "--scene", scene, "--input", path, "--frames", str(frames),
                    "--dump-state", out, "--data-dir", os.path.join(tmp, "data")], check=True,
                   stdout=subprocess.DEVNULL)
    with open(out) as f:
        return json.load(f)["player"]["position"][2]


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
    last = COUNTDOWN_END
    with tempfile.TemporaryDirectory() as tmp:
        for kind, args, z, _ in b.marks:
            act = actions(kind, args)
            if act is None:
                continue
            before, presses = act
            target = z - before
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
            print(f"{kind} {' '.join(args)} at z {z:g}: press on frame {lo}", file=sys.stderr)
            events += [(lo + d, v) for d, v in presses]
            last = lo + max(d for d, _ in presses)
    result = timeline(events)
    result[0] = {"comment": f"{b.meta['level']} route, written by scripts/route-timeline.py from "
                 f"{os.path.basename(description)}: Run held from the end of the countdown, each piece's "
                 "input pressed at its take-off point.", "frame": 0}
    with open(out, "w") as f:
        f.write(json.dumps(result, indent=1) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
