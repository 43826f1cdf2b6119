#!/usr/bin/env python3
"""Builds a level scene from its route description.

    build-level.py content/levels/level1.level        # writes the scene
    build-level.py --check content/levels/*.level     # fails when a committed
                                                      # scene differs
    build-level.py --strings DIR ...                  # string tables from DIR
                                                      # (default content/Localization)

A description is one piece a line (see docs/levels.md): the route runs along
+z on roofs 12 wide, each piece checked against the measured moves so an
impossible one is refused with its line and why.

Hints are shown through the string tables: the description's text is the
English one, written into English.csv under hint_SCENE_NAME; every other
table must hold each key with the same {Control} placeholders.
"""

import csv
import io
import json
import math
import os
import random
import re
import shlex
import sys

# Measured on the parkour course (docs/levels.md, "Geometry that works with
# the parkour moves"), with the margins a level keeps.
SPRINT_JUMP_GAP = 12.0  # of 15 units of flight at sprint speed
DOUBLE_JUMP_GAP = 30.0  # of 34.9 with the double jump
JUMP_RISE = 1.24
VAULT_TOP = (0.5, 1.8)  # lower tops are vaulted, 2 and more are grabbed
CLIMB_TOP = (2.0, 4.0)  # grabbed 2 to 10; 4 is what a sprint jump climbs
WALL_RUN_LENGTH = (12.0, 36.0)  # about 40 units along the wall in 2 s
WALL_RUN_DROP = (1.0, 6.0)  # sinks 6.1 from a ground jump
SLIDE_RUN_UP = 10.0  # a slide starts from a sprint
HANG_SECONDS = 2.25  # the grip weakens from here
# Wall jumps and the wall hang, measured in a corridor of two walls 8 apart
# (see docs/levels.md): a wall jump rises 2.2 (3.0 after a hang); with the
# stick toward the other wall it crosses in 0.53 s, each crossing about 10
# units along and 2 higher. A wall run needs a second since the last wall
# touched, so only a hang of a second lets the far wall carry a new run.
WALLS_LENGTH = (30.0, 56.0)  # first jump 12 in, four crossings in 50
WALLS_RISE_PER_10 = 1.5  # of about 2 per crossing of 10 units
WALLS_RISE = 6.0  # of 9.6 after four crossings
HANG_LENGTH = (44.0, 62.0)  # a run, the hang, the jump across, a second run
HANG_DROP = (1.0, 4.0)  # the second run ends 4.2 under the first one's roof
DASH_JUMP_GAP = 18.0  # of 22.3 with a dash 6 frames after the take-off
DASH_RECOVER_RUN = 30.0  # one charge, back after 1 s: a slide or dash spends it

WIDTH = 12.0

LOOKS = {
    "day": {
        "sun": ([34, -32, 0], [1.0, 0.91, 0.78], 1.0),
        "sky": [0.27, 0.47, 0.8], "horizon": [0.9, 0.84, 0.76], "ground": [0.36, 0.36, 0.39],
        "ambient": [0.6, 0.61, 0.66], "fog": [0.84, 0.81, 0.77], "fogEnd": 320,
        "roof": [0.66, 0.64, 0.6], "roof2": [0.55, 0.57, 0.6],
        "towers": [[0.42, 0.46, 0.53], [0.46, 0.44, 0.5], [0.5, 0.52, 0.56], [0.38, 0.42, 0.48]],
    },
    "overcast": {
        "sun": ([55, 20, 0], [0.86, 0.9, 0.96], 0.75),
        "sky": [0.56, 0.6, 0.66], "horizon": [0.78, 0.8, 0.82], "ground": [0.34, 0.35, 0.37],
        "ambient": [0.66, 0.68, 0.72], "fog": [0.74, 0.76, 0.79], "fogEnd": 240,
        "roof": [0.58, 0.6, 0.62], "roof2": [0.5, 0.53, 0.56],
        "towers": [[0.3, 0.4, 0.46], [0.36, 0.44, 0.5], [0.26, 0.32, 0.38], [0.44, 0.5, 0.54]],
    },
    "noon": {
        "sun": ([70, 10, 0], [1.0, 0.97, 0.9], 1.1),
        "sky": [0.3, 0.56, 0.9], "horizon": [0.82, 0.88, 0.92], "ground": [0.4, 0.37, 0.33],
        "ambient": [0.64, 0.63, 0.6], "fog": [0.8, 0.84, 0.88], "fogEnd": 360,
        "roof": [0.7, 0.62, 0.52], "roof2": [0.62, 0.58, 0.52],
        "towers": [[0.6, 0.36, 0.28], [0.7, 0.56, 0.42], [0.52, 0.4, 0.34], [0.76, 0.7, 0.6]],
    },
    "sunset": {
        "sun": ([12, -60, 0], [1.0, 0.62, 0.36], 0.9),
        "sky": [0.38, 0.3, 0.52], "horizon": [1.0, 0.58, 0.32], "ground": [0.3, 0.24, 0.26],
        "ambient": [0.62, 0.5, 0.5], "fog": [0.95, 0.62, 0.42], "fogEnd": 280,
        "roof": [0.62, 0.54, 0.5], "roof2": [0.56, 0.5, 0.5],
        "towers": [[0.36, 0.3, 0.36], [0.44, 0.34, 0.34], [0.3, 0.28, 0.36], [0.5, 0.38, 0.34]],
    },
}
# Towers: early morning high above the city, a cold blue sky over a pink
# horizon, pale steel and glass.
LOOKS["dawn"] = {
    "sun": ([9, 40, 0], [1.0, 0.72, 0.62], 0.85),
    "sky": [0.24, 0.36, 0.62], "horizon": [0.98, 0.7, 0.66], "ground": [0.28, 0.3, 0.36],
    "ambient": [0.56, 0.58, 0.68], "fog": [0.8, 0.7, 0.74], "fogEnd": 420,
    "roof": [0.62, 0.64, 0.7], "roof2": [0.54, 0.57, 0.64],
    "towers": [[0.34, 0.42, 0.56], [0.5, 0.54, 0.64], [0.28, 0.34, 0.46], [0.6, 0.58, 0.66]],
}

LOOKS.update({
    # Early light from low in the east, long soft shadows, pale gold haze.
    "morning": {
        "sun": ([22, 40, 0], [1.0, 0.86, 0.66], 0.95),
        "sky": [0.42, 0.6, 0.84], "horizon": [0.98, 0.86, 0.7], "ground": [0.36, 0.35, 0.36],
        "ambient": [0.62, 0.62, 0.66], "fog": [0.92, 0.86, 0.78], "fogEnd": 300,
        "roof": [0.68, 0.66, 0.62], "roof2": [0.6, 0.6, 0.62],
        "towers": [[0.5, 0.52, 0.58], [0.58, 0.54, 0.52], [0.46, 0.5, 0.56], [0.62, 0.6, 0.58]],
    },
    # Late afternoon: warm light across the route, green-grey and ochre blocks.
    "afternoon": {
        "sun": ([30, 70, 0], [1.0, 0.84, 0.6], 1.0),
        "sky": [0.36, 0.56, 0.78], "horizon": [0.96, 0.82, 0.6], "ground": [0.36, 0.37, 0.32],
        "ambient": [0.64, 0.62, 0.56], "fog": [0.88, 0.8, 0.66], "fogEnd": 300,
        "roof": [0.64, 0.62, 0.54], "roof2": [0.56, 0.58, 0.52],
        "towers": [[0.4, 0.48, 0.42], [0.62, 0.52, 0.34], [0.46, 0.5, 0.44], [0.54, 0.44, 0.36]],
    },
    # Night under a cold moon: the roofs kept light enough to read the route.
    "night": {
        "sun": ([40, -20, 0], [0.66, 0.74, 1.0], 0.7),
        "sky": [0.06, 0.08, 0.18], "horizon": [0.2, 0.22, 0.38], "ground": [0.12, 0.12, 0.16],
        "ambient": [0.46, 0.48, 0.62], "fog": [0.14, 0.16, 0.28], "fogEnd": 260,
        "roof": [0.6, 0.62, 0.68], "roof2": [0.52, 0.55, 0.62],
        "towers": [[0.16, 0.18, 0.28], [0.22, 0.2, 0.3], [0.14, 0.2, 0.26], [0.26, 0.24, 0.34]],
    },
})

# Clips a `sound` piece may play: content/audio/NAME.wav.
AUDIO_DIR = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "content", "audio")

CONCRETE = "concrete"
PARAPET = [0.93, 0.48, 0.18]
COPING = [0.95, 0.92, 0.8]
BRICK = [0.58, 0.29, 0.24]
WALL_RUN_BLUE = [0.25, 0.52, 0.86]
YELLOW_METAL = [0.98, 0.78, 0.16]
CHECKPOINT_CYAN = [0.2, 0.88, 1.0]
GOLD = [1.0, 0.8, 0.12]
SECRET_PURPLE = [0.66, 0.36, 1.0]


class RouteError(Exception):
    pass


def r(value):
    """Rounds for the file so a rebuild writes the same bytes."""
    value = round(float(value), 3)
    return int(value) if value == int(value) else value


def vec(*values):
    return [r(v) for v in values]


def box(name, pos, size, color, texture=None, collider=True, tag=None, children=None):
    material = {"color": list(color)}
    if texture:
        material["mainTexture"] = texture
    components = []
    if collider:
        components.append({"type": "BoxCollider", "size": vec(*size), "isTrigger": False})
    components.append({"type": "MeshRenderer", "shape": "Box", "material": material,
                       "size": vec(*size)})
    obj = {"name": name, "position": vec(*pos), "components": components}
    if tag:
        obj["tag"] = tag
    if children:
        obj["children"] = children
    return obj


def trigger(name, pos, size, *components, children=None):
    obj = {"name": name, "position": vec(*pos),
           "components": [{"type": "BoxCollider", "size": vec(*size), "isTrigger": True}] +
           list(components)}
    if children:
        obj["children"] = children
    return obj


def hint_key(scene, name):
    return f"hint_{scene}_{name}"


def hint_text(scene, name, text, active):
    # The caption puts the current language's text in; the English stays as
    # the Text's own for reading the scene.
    obj = {"name": name, "components": [
        {"type": "UiRect", "anchorMin": [0.05, 1], "anchorMax": [0.95, 1], "pivot": [0.5, 0.5],
         "anchoredPosition": [0, -200], "sizeDelta": [0, 90]},
        {"type": "Text", "text": text, "fontSize": 48, "alignment": "MiddleCenter",
         "color": [1, 1, 1, 1]},
        {"type": "LocalizedCaption", "key": hint_key(scene, name)}]}
    if not active:
        obj["active"] = False
    return obj


def parse_time(text, where):
    try:
        minutes, seconds = text.split(":")
        return float(minutes), float(seconds)
    except ValueError:
        raise RouteError(f"{where}: time '{text}' is not minutes:seconds")


class Builder:
    def __init__(self, path):
        self.path = path
        self.line = 0
        self.meta = {"look": "day", "seed": 1, "comment": ""}
        self.objects = []
        self.kill = []
        self.checkpoints = []
        self.collectibles = []
        self.hints = [("Start", "Move forward with {Move}")]
        self.roofs = []  # (name, z0, z1, top) for the city underneath
        self.z = 0.0
        self.top = 0.0
        self.roof_start = -6.0
        self.run_up = 0.0  # straight run since the last obstacle
        self.count = {}
        self.finished = False
        self.marks = []  # (kind, z where the piece starts, top) for the route's timeline

    def where(self, piece):
        return f"{os.path.basename(self.path)}:{self.line}: {piece}"

    def name(self, base):
        n = self.count.get(base, 0) + 1
        self.count[base] = n
        return base if n == 1 else f"{base}{n}"

    def number(self, words, i, default, piece):
        if len(words) <= i:
            if default is None:
                raise RouteError(f"{self.where(piece)}: needs a number after '{words[i - 1]}'")
            return default
        try:
            return float(words[i])
        except ValueError:
            raise RouteError(f"{self.where(piece)}: '{words[i]}' is not a number")

    def check(self, ok, piece, why):
        if not ok:
            raise RouteError(f"{self.where(piece)}: {why}")

    # The roof being walked ends here; a piece that opens a new one calls this.
    def close_roof(self, color=None, texture=CONCRETE, thickness=1.0):
        length = self.z - self.roof_start
        if length <= 0:
            return
        mid = (self.roof_start + self.z) / 2
        name = self.name("Roof")
        look = LOOKS[self.meta["look"]]
        color = color or (look["roof"] if len(self.roofs) % 2 == 0 else look["roof2"])
        self.objects.append(box(name, (0, self.top - thickness / 2, mid), (WIDTH, thickness, length),
                                color, texture))
        self.roofs.append((name, self.roof_start, self.z, self.top))
        self.roof_start = self.z
        for side, x in (("L", -6.5), ("R", 6.5)):
            self.objects.append(box(f"Parapet_{side}_{name}", (x, self.top + 0.5, mid),
                                    (1, 1, length), PARAPET, CONCRETE, children=[
                                        {"name": "Coping", "position": [0, 0.5, 0], "components": [
                                            {"type": "MeshRenderer", "shape": "Box",
                                             "material": {"color": COPING, "mainTexture": CONCRETE},
                                             "size": vec(1.12, 0.1, length + 0.12)}]}]))

    def kill_volume(self, z0, z1, top):
        name = self.name("KillVolumeGap")
        self.objects.append(trigger(name, (0, top - 4, (z0 + z1) / 2), (30, 4, z1 - z0),
                                    {"type": "KillZone"}))
        self.kill.append("/" + name)

    def piece(self, words):
        kind = words[0]
        piece = " ".join(words)
        if self.finished:
            raise RouteError(f"{self.where(piece)}: the route has ended at its finish")
        self.marks.append((kind, words[1:], self.z, self.top))
        if kind == "run":
            length = self.number(words, 1, None, piece)
            self.check(length > 0, piece, "a run needs a length above 0")
            self.z += length
            self.run_up += length
        elif kind in ("gap", "djump"):
            width = self.number(words, 1, None, piece)
            drop = self.number(words, 3, 0.0, piece) if len(words) > 2 and words[2] == "drop" else 0.0
            limit = SPRINT_JUMP_GAP if kind == "gap" else DOUBLE_JUMP_GAP
            move = "a sprint jump" if kind == "gap" else "a sprint jump with the double jump"
            self.check(width <= limit, piece,
                       f"{width:g} units is wider than {move} carries ({limit:g} with the margin)"
                       + ("; make it a djump" if kind == "gap" and width <= DOUBLE_JUMP_GAP else ""))
            self.check(drop >= -JUMP_RISE / 2, piece,
                       f"the far roof is {-drop:g} higher: a jump rises only {JUMP_RISE:g}")
            self.check(self.run_up >= 8, piece, "needs 8 units of run-up to reach sprint speed")
            self.close_roof()
            self.kill_volume(self.z, self.z + width, min(self.top, self.top - drop))
            self.z += width
            self.top -= drop
            self.roof_start = self.z
            self.run_up = 0.0
        elif kind == "vault":
            height = self.number(words, 1, 1.5, piece)
            lo, hi = VAULT_TOP
            self.check(lo <= height <= hi, piece,
                       f"a vault block is {lo:g} to {hi:g} high; {height:g} is grabbed or stepped")
            self.check(self.run_up >= 6, piece, "needs 6 units of run-up")
            self.objects.append(box(self.name("VaultBlock"), (0, self.top + height / 2, self.z + 0.75),
                                    (WIDTH, height, 1.5), BRICK, CONCRETE))
            self.z += 1.5
            self.run_up = 0.0
        elif kind == "climb":
            height = self.number(words, 1, 4.0, piece)
            length = self.number(words, 2, 30.0, piece)
            lo, hi = CLIMB_TOP
            self.check(lo <= height <= hi, piece,
                       f"a climb is {lo:g} to {hi:g} above the feet; {height:g} is not climbed from a run")
            self.check(self.run_up >= 8, piece, "needs 8 units of run-up")
            self.close_roof()
            self.roof_start = self.z
            self.top += height
            self.z += length
            self.close_roof(BRICK, thickness=height + 1)
            self.roof_start = self.z
            self.run_up = length
            self.last_wall = None  # its face is a wall of another facing
        elif kind == "wallrun":
            self.check(len(words) >= 3 and words[1] in ("left", "right"), piece,
                       "write 'wallrun left|right LENGTH [drop D]'")
            length = self.number(words, 2, None, piece)
            drop = self.number(words, 4, 3.0, piece) if len(words) > 3 and words[3] == "drop" else 3.0
            lo, hi = WALL_RUN_LENGTH
            self.check(lo <= length <= hi, piece,
                       f"a wall run carries about 40 units in 2 s; keep the pit {lo:g} to {hi:g}")
            dlo, dhi = WALL_RUN_DROP
            self.check(dlo <= drop <= dhi, piece,
                       f"the run sinks up to 6.1: the far roof {dlo:g} to {dhi:g} lower")
            self.check(self.run_up >= 15, piece, "needs 15 units of run-up to veer at the wall")
            side = 1 if words[1] == "right" else -1
            wall_entry(self, words[1], piece, words[1])
            self.close_roof()
            self.objects.append(box(self.name("WallRunWall"), (4 * side, self.top + 2, self.z + length / 2),
                                    (1, 24, length + 18), WALL_RUN_BLUE, "metal", tag="WallRun"))
            self.kill_volume(self.z, self.z + length, self.top - drop)
            self.z += length
            self.top -= drop
            self.roof_start = self.z
            self.run_up = 0.0
        elif kind == "slide":
            self.check(self.run_up >= SLIDE_RUN_UP, piece,
                       f"a slide starts from a sprint: needs {SLIDE_RUN_UP:g} units of run before the bar")
            bar = (0, self.top + 2.4, self.z + 0.5)
            self.objects.append(box(self.name("SlideBar"), bar, (WIDTH, 2.2, 1.0), YELLOW_METAL, "metal",
                                    children=[{"name": f"Post{s}", "position": [x, -0.65, 0], "components": [
                                        {"type": "MeshRenderer", "shape": "Box",
                                         "material": {"color": [0.74, 0.77, 0.8], "mainTexture": "metal"},
                                         "size": [0.8, 3.5, 0.8]}]} for s, x in (("L", -5.6), ("R", 5.6))]))
            self.z += 1.0
        elif kind == "checkpoint":
            name = self.name("Checkpoint")
            marker = "CheckpointMarker" + name[len("Checkpoint"):]
            self.objects.append(trigger(
                name, (0, self.top + 1.5, self.z), (WIDTH, 3, 1),
                {"type": "CheckpointTrigger", "toDest": "/" + marker},
                {"type": "CheckpointVisual", "cp_vfx": "/" + marker},
                {"type": "MeshRenderer", "shape": "Box", "material": {"color": CHECKPOINT_CYAN + [0.12]},
                 "size": [WIDTH, 3.0, 0.06]},
                children=[{"name": f"Post{s}", "position": [x, 0, 0], "components": [
                    {"type": "MeshRenderer", "shape": "Box", "material": {"color": CHECKPOINT_CYAN},
                     "size": [0.3, 3.0, 0.3]}]} for s, x in (("L", -5.85), ("R", 5.85))]))
            self.objects.append({"name": marker, "position": vec(0, self.top + 3.2, self.z), "components": [
                {"type": "MeshRenderer", "shape": "Sphere", "material": {"color": CHECKPOINT_CYAN},
                 "size": [0.7, 0.7, 0.7]},
                {"type": "MeshRenderer", "shape": "Sphere", "material": {"color": CHECKPOINT_CYAN + [0.25]},
                 "size": [1.3, 1.3, 1.3]}]})
            self.checkpoints.append("/" + name)
        elif kind == "collectible":
            x = self.number(words, 1, 0.0, piece)
            height = self.number(words, 2, 1.0, piece)
            self.check(abs(x) <= 5.5, piece, "a collectible stays over the roof (|x| up to 5.5)")
            self.check(height <= 1.0 + JUMP_RISE + 1.0, piece, "out of reach of a jump")
            self.add_collectible((x, self.top + height, self.z))
        elif kind == "hint":
            self.check(len(words) == 3, piece, "write hint NAME \"text\"")
            self.check(re.fullmatch(r"[A-Za-z][A-Za-z0-9]*", words[1]) is not None, piece,
                       "a hint's name is letters and digits (it names the object and the string key)")
            self.check(all(words[1] != n for n, _ in self.hints), piece,
                       f"the level already has a hint '{words[1]}'")
            self.check(placeholders_well_formed(words[2]), piece,
                       "braces only around a control's name, as in {Jump}")
            previous = self.hints[-1][0]
            self.hints.append((words[1], words[2]))
            self.objects.append(trigger(self.name("TutorialHint"), (0, self.top + 1.5, self.z), (WIDTH, 3, 2),
                                        {"type": "Tutorial", "toDeactive": f"/Hints/{previous}",
                                         "toActive": f"/Hints/{words[1]}"}))
        elif kind == "platform":
            # A button on the roof's edge sends a yellow platform along the outside.
            z = self.z
            self.objects.append({"name": "SidePlatform", "position": vec(9, self.top - 0.25, z), "components": [
                {"type": "BoxCollider", "size": [3, 0.5, 3]}, {"type": "KinematicBody"},
                {"type": "MovePlatform", "endPos": vec(9, self.top - 0.25, z + 10.5), "speed": 0.5},
                {"type": "MeshRenderer", "shape": "Box", "material": {"color": YELLOW_METAL, "mainTexture": "metal"},
                 "size": [3.0, 0.5, 3.0]}]})
            self.objects.append(trigger(
                "PressureButton", (4.5, self.top + 0.25, z), (1.5, 0.5, 1.5),
                {"type": "ButtonTrigger", "platform": "/SidePlatform", "button": "/PressureButton/Cap",
                 "speed": 0.2, "endPos": vec(4.5, self.top + 0.05, z)},
                {"type": "MeshRenderer", "shape": "Box", "material": {"color": [0.2, 0.21, 0.23], "mainTexture": "metal"},
                 "center": [0.0, -0.23, 0.0], "size": [1.5, 0.04, 1.5]},
                children=[{"name": "Cap", "position": [0, 0, 0], "components": [
                    {"type": "MeshRenderer", "shape": "Box", "material": {"color": [0.92, 0.16, 0.12]},
                     "center": [0.0, -0.11, 0.0], "size": [1.05, 0.24, 1.05]}]}]))
        elif kind == "secret":
            # A glowing doorway by the left parapet leads to a hidden roof
            # with a collectible; its exit puts the runner back where they left.
            z = self.z
            self.objects.append(trigger("SecretEntry", (-5.2, self.top + 1, z), (1, 2, 1),
                                        {"type": "SecretAreaEntry", "secretArea": "/SecretArea"},
                                        {"type": "MeshRenderer", "shape": "Box",
                                         "material": {"color": SECRET_PURPLE + [0.22]}, "size": [1.0, 2.0, 1.0]}))
            self.objects.append({"name": "SecretArea", "position": vec(-34, self.top + 9, z)})
            self.objects.append({"name": "SecretReturn", "position": vec(0, self.top, z + 2)})
            self.objects.append(box("SecretFloor", (-34, self.top + 8.5, z), (8, 1, 8), [0.52, 0.48, 0.6], CONCRETE,
                                    children=[{"name": "Tower", "position": [0.0, -32.5, 0.0], "components": [
                                        {"type": "MeshRenderer", "shape": "Box",
                                         "material": {"color": [0.4, 0.45, 0.53], "mainTexture": "windows"},
                                         "size": [8.0, 64.0, 8.0]}]}]))
            self.objects.append(trigger("SecretExit", (-34, self.top + 9.5, z + 3), (1, 2, 1),
                                        {"type": "SecretAreaExit", "pos": "/SecretReturn"},
                                        {"type": "MeshRenderer", "shape": "Box",
                                         "material": {"color": SECRET_PURPLE + [0.55]}, "size": [1.0, 2.0, 1.0]}))
            self.add_collectible((-34, self.top + 10, z - 2))
        elif kind == "finish":
            self.z += 4
            self.close_roof()
            fz = self.z - 6
            self.objects.append(trigger(
                "Finish", (0, self.top + 2.5, fz), (WIDTH, 3, 1), {"type": "EndTrigger"},
                {"type": "MeshRenderer", "shape": "Box", "material": {"color": [1.0, 1.0, 1.0], "mainTexture": "checker"},
                 "center": [0.0, -1.485, 0.0], "size": [12.0, 0.03, 1.0]},
                children=[{"template": "finish-arch", "name": "Arch", "position": [0, -1.5, 0]}]))
            # The finish pauses the game, so the flag's volume comes a second
            # of sprinting before it: the flag is seen going down on the way in.
            self.objects.append(trigger("FlagVolume", (0, self.top + 2.5, fz - 24), (WIDTH, 10, 2),
                                        {"type": "FlagTrigger", "flag": "/Flag"}))
            self.objects.append(
                {"name": "Flag", "position": vec(0, self.top + 4.5, fz + 2), "components": [
                    {"type": "MeshRenderer", "shape": "Box", "material": {"color": [0.92, 0.92, 0.94], "mainTexture": "metal"},
                     "center": [0.0, -0.3, 0.0], "size": [0.1, 6.4, 0.1]}], "children": [
                    {"name": "Cloth", "position": [1.0, 2.25, 0.0], "components": [
                        {"type": "MeshRenderer", "shape": "Box", "material": {"color": [0.92, 0.12, 0.14]},
                         "size": [1.9, 1.1, 0.05]}]},
                    {"name": "Knob", "position": [0, 2.98, 0], "components": [
                        {"type": "MeshRenderer", "shape": "Sphere", "material": {"color": GOLD},
                         "size": [0.22, 0.22, 0.22]}]}]})
            self.finished = True
        elif kind in WALL_PIECES:
            WALL_PIECES[kind](self, words, piece)
        elif kind == "sound":
            self.sound_piece(words, piece)
        elif kind == "dashgap":
            self.dash_gap_piece(words, piece)
        else:
            raise RouteError(f"{self.where(piece)}: unknown piece '{kind}'")

    def corridor(self, length, low, high):
        """Two facing blue walls 8 apart over a pit from here, length long."""
        self.close_roof()
        mid = (low + high) / 2
        for x in (-4, 4):
            self.objects.append(box(self.name("WallRunWall"), (x, mid, self.z + length / 2),
                                    (1, high - low, length + 18), WALL_RUN_BLUE, "metal", tag="WallRun"))

    def add_collectible(self, pos):
        name = f"Collectible{len(self.collectibles)}"
        self.objects.append(trigger(
            name, pos, (1, 1, 1), {"type": "CollectTrigger", "particles": f"/{name}/Pickup"},
            {"type": "MeshRenderer", "shape": "Sphere", "material": {"color": GOLD}, "size": [0.55, 0.55, 0.55]},
            {"type": "MeshRenderer", "shape": "Sphere", "material": {"color": [1.0, 0.93, 0.55, 0.2]},
             "size": [0.9, 0.9, 0.9]},
            children=[{"name": "Pickup", "active": False}]))
        self.collectibles.append("/" + name)

    def sound_piece(self, words, piece):
        """A volume across the roof that plays a clip once, the first time the runner passes."""
        self.check(len(words) in (2, 3), piece, "write 'sound CLIP [VOLUME]'")
        clip = words[1]
        self.check(os.path.isfile(os.path.join(AUDIO_DIR, clip + ".wav")), piece,
                   f"no clip '{clip}' in content/audio")
        volume = self.number(words, 2, 1.0, piece)
        self.check(0 < volume <= 1, piece, "a volume is above 0 and at most 1")
        name = self.name("Sound")
        self.objects.append(trigger(name, (0, self.top + 3, self.z), (WIDTH, 6, 2),
                                    {"type": "AudioSource", "clip": clip, "volume": r(volume),
                                     "playOnAwake": False},
                                    {"type": "ac_TriggerAudio", "m_Audio": "/" + name}))

    def dash_gap_piece(self, words, piece):
        """A gap only a jump with a dash in the air carries."""
        width = self.number(words, 1, None, piece)
        drop = self.number(words, 3, 0.0, piece) if len(words) > 2 and words[2] == "drop" else 0.0
        self.check(SPRINT_JUMP_GAP < width <= DASH_JUMP_GAP, piece,
                   f"a dash gap is wider than a sprint jump carries ({SPRINT_JUMP_GAP:g}) and up to "
                   f"{DASH_JUMP_GAP:g}, what a jump with a dash carries with the margin")
        self.check(drop >= -JUMP_RISE / 2, piece,
                   f"the far roof is {-drop:g} higher: a jump rises only {JUMP_RISE:g}")
        self.check(self.run_up >= 8, piece, "needs 8 units of run-up to reach sprint speed")
        spent = [z for kind, _, z, _ in self.marks[:-1] if kind in ("slide", "dashgap")]
        if spent:
            back = self.z - spent[-1]
            self.check(back >= DASH_RECOVER_RUN, piece,
                       f"the slide or dash {back:g} units back spends the dash charge; keep "
                       f"{DASH_RECOVER_RUN:g} between them")
        self.close_roof()
        self.kill_volume(self.z, self.z + width, min(self.top, self.top - drop))
        self.z += width
        self.top -= drop
        self.roof_start = self.z
        self.run_up = 0.0

    def setting(self, words):
        key = words[0]
        piece = " ".join(words)
        if key in ("scene", "level", "keys", "achievement", "leaderboard", "look", "seed", "stars", "comment", "city"):
            self.check(len(words) >= 2, piece, f"'{key}' needs a value")
        if key == "look":
            self.check(words[1] in LOOKS, piece, f"look is one of {', '.join(sorted(LOOKS))}")
        if key == "city":
            self.check(words[1] in ("low", "tall"), piece, "city is low or tall")
        if key == "seed":
            self.number(words, 1, None, piece)
        if key == "stars":
            self.check(len(words) == 4, piece, "write stars THREE TWO EXTRA as m:ss")
            self.meta["stars"] = [parse_time(w, self.where(piece)) for w in words[1:]]
            return
        if key == "keys":
            self.check(len(words) == 3, piece, "write keys MINUTES_KEY SECONDS_KEY")
            self.meta["keys"] = words[1:]
            return
        self.meta[key] = words[1] if len(words) == 2 else " ".join(words[1:])

    def read(self):
        with open(self.path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        settings = {"scene", "level", "keys", "stars", "achievement", "leaderboard", "look", "seed", "comment", "city"}
        for self.line, text in enumerate(lines, 1):
            text = text.strip()
            if not text or text.startswith("#"):
                continue
            try:
                words = shlex.split(text)
            except ValueError as e:
                raise RouteError(f"{self.where(text)}: {e}")
            if words[0] in settings:
                self.setting(words)
            else:
                self.piece(words)
        for key in ("scene", "level"):
            if key not in self.meta:
                raise RouteError(f"{os.path.basename(self.path)}: no '{key}' line")
        # Without both a level is one of the completion-flag levels: its
        # finish stores the level key and shows three stars.
        if ("keys" in self.meta) != ("stars" in self.meta):
            raise RouteError(f"{os.path.basename(self.path)}: a timed level needs both 'keys' and 'stars' lines")
        if not self.finished:
            raise RouteError(f"{os.path.basename(self.path)}: the route has no finish")
        if not self.checkpoints:
            raise RouteError(f"{os.path.basename(self.path)}: a level needs a checkpoint between its sections")

    def city(self):
        """Buildings under the roofs down to the street, and a seeded skyline."""
        look = LOOKS[self.meta["look"]]
        rng = random.Random(int(float(self.meta["seed"])))
        towers = look["towers"]
        children = []
        tall = self.meta.get("city") == "tall"
        street = 160 if tall else 60  # how far below the start the street lies
        for i, (name, z0, z1, top) in enumerate(self.roofs):
            height = top + street
            children.append({"name": name + "Building", "position": vec(0, top - 1 - height / 2 + 0.5, (z0 + z1) / 2),
                             "components": [{"type": "MeshRenderer", "shape": "Box",
                                             "material": {"color": towers[i % len(towers)], "mainTexture": "windows"},
                                             "size": vec(WIDTH + 1, height - 1, z1 - z0 + 0.5)}]})
        children.append({"name": "Street", "position": vec(0, -street, self.z / 2), "components": [
            {"type": "MeshRenderer", "shape": "Box", "material": {"color": [0.22, 0.22, 0.24], "mainTexture": CONCRETE},
             "size": vec(600, 1, self.z + 600)}]})
        n = 0
        for side in (-1, 1):
            z = -60.0
            while z < self.z + 60:
                depth = 14 + rng.random() * 22
                width = 14 + rng.random() * 20
                x = side * (22 + rng.random() * 60 + width / 2)
                height = 40 + rng.random() * 90
                if tall:  # slim towers standing well above the route
                    depth, width = depth * 0.7, width * 0.7
                    height = 150 + rng.random() * 160
                color = towers[int(rng.random() * len(towers)) % len(towers)]
                children.append({"name": f"Tower{n}", "position": vec(x, -street + height / 2, z + depth / 2),
                                 "components": [{"type": "MeshRenderer", "shape": "Box",
                                                 "material": {"color": color, "mainTexture": "windows"},
                                                 "size": vec(width, height, depth)}]})
                n += 1
                z += depth + 4 + rng.random() * 10
        return {"name": "City", "children": children}

    def scene(self):
        look = LOOKS[self.meta["look"]]
        stars = self.meta.get("stars", [(0, 0)] * 3)
        keys = self.meta.get("keys", ["", ""])
        objects = [{"name": "Spawn", "position": [0, 0, 0]}] + self.objects
        objects.append(trigger("KillVolume", (0, self.top - 30, self.z / 2), (160, 4, self.z + 200), {"type": "KillZone"}))
        objects.append(trigger("RespawnVolume", (0, self.top - 70, self.z / 2), (400, 4, self.z + 400),
                               {"type": "SpawnerTransform"}))
        objects.append({"name": "Checkpoints", "components": [{"type": "CheckpointManager", "chk": self.checkpoints}]})
        objects.append({"name": "Collectibles", "components": [{"type": "CollectManager", "collectables": self.collectibles}]})
        objects.append({"name": "Hints", "children": [hint_text(self.meta["scene"], n, t, i == 0)
                                                      for i, (n, t) in enumerate(self.hints)],
                        "components": [{"type": "Canvas", "referenceResolution": [1920, 1080],
                                        "matchWidthOrHeight": 0.5, "sortingOrder": 1, "hints": True}]})
        objects.append({"template": "level-player", "name": "Player", "position": [0, 0, 0], "overrides": [
            {"type": "PlayerDamageReceiver", "fields": {"DieScreen": "/HUD/DieScreen", "UI": "/HUD/Controls"}}]})
        objects.append({"template": "level-hud", "name": "HUD", "overrides": [
            {"type": "TouchInterface", "fields": {"PlayerInput": "/Player"}},
            {"path": "Controls/LookPad", "type": "TouchLookPad", "fields": {"Camera": "/Player/FPCamera"}}]})
        objects.append({"name": "GameManager", "components": [{
            "type": "GameManager", "levelName": self.meta["level"],
            "leveltime": keys[0], "leveltimes": keys[1],
            "levelMinute": [r(m) for m, _ in stars], "levelSecond": [r(s) for _, s in stars],
            "tutorial": "stars" not in self.meta, "achievID": self.meta.get("achievement", ""),
            "leaderID": self.meta.get("leaderboard", ""),
            "killzone": ["/KillVolume"] + self.kill, "spawnPosition": [0, 0, 0],
            "player": "/Player", "playerUI": "/HUD"},
            # Enabled by the game manager in a room: the in-room game.
            {"type": "NetworkGameManager", "enabled": False, "spawnpoint": "/Player"}]})
        rotation, color, intensity = look["sun"]
        objects.append({"name": "Sun", "rotation": rotation,
                        "components": [{"type": "DirectionalLight", "color": color, "intensity": intensity}]})
        objects.append({"name": "Environment", "components": [{
            "type": "RenderSettings", "skyColor": look["sky"], "horizonColor": look["horizon"],
            "groundColor": look["ground"], "ambientColor": look["ambient"], "fog": True,
            "fogColor": look["fog"], "fogStartDistance": 45, "fogEndDistance": look["fogEnd"],
            "ambientOcclusion": 0.6}]})
        objects.append(self.city())
        comment = (f"Built by scripts/build-level.py from content/levels/{os.path.basename(self.path)}; "
                   "edit that file and rebuild. " + self.meta.get("comment", ""))
        return {"comment": comment.strip(), "objects": objects}


def wall_entry(b, side, piece, leaves):
    """A wall run starts only on a wall facing another way than the last
    wall touched (every wall on one side faces the same way), so two wall
    pieces on one side need a climb between them."""
    last = getattr(b, "last_wall", None)
    before = "the corridor before may end on either wall" if last == "either" else \
        f"the last wall touched was on the {last} side too"
    b.check(last is None or (last != "either" and last != side), piece,
            f"{before}, and a wall run does not start on a wall facing the same way: "
            "put a climb between them")
    b.last_wall = leaves


def piece_walls(b, words, piece):
    """walls L [rise R]: a corridor crossed by wall jumps from wall to wall,
    entered by a wall run on the right wall; the far roof up to R higher."""
    length = b.number(words, 1, None, piece)
    rise = b.number(words, 3, 0.0, piece) if len(words) > 2 and words[2] == "rise" else 0.0
    b.check(len(words) in (2, 4) and (len(words) == 2 or words[2] == "rise"), piece, "write 'walls LENGTH [rise R]'")
    lo, hi = WALLS_LENGTH
    b.check(lo <= length <= hi, piece,
            f"the first wall jump comes 12 in and four crossings take 50: keep the corridor {lo:g} to {hi:g}")
    reach = min(WALLS_RISE, WALLS_RISE_PER_10 * (length - 12) / 10)
    b.check(0 <= rise <= reach, piece,
            f"wall jumps climb about 2 a crossing of 10 units: a corridor of {length:g} rises 0 to {reach:g}")
    b.check(b.run_up >= 15, piece, "needs 15 units of run-up to veer at the wall")
    wall_entry(b, "right", piece, "either")
    b.corridor(length, b.top - 12, b.top + rise + 16)
    b.kill_volume(b.z, b.z + length, b.top)
    b.z += length
    b.top += rise
    b.roof_start = b.z
    b.run_up = 0.0


def piece_hang(b, words, piece):
    """hang left|right L [drop D]: a corridor too long for one wall run: run
    along the named wall, hang a second, let go and jump to the other wall,
    whose new run carries to the far roof D lower."""
    b.check(len(words) >= 3 and words[1] in ("left", "right"), piece, "write 'hang left|right LENGTH [drop D]'")
    length = b.number(words, 2, None, piece)
    drop = b.number(words, 4, 2.0, piece) if len(words) > 3 and words[3] == "drop" else 2.0
    lo, hi = HANG_LENGTH
    b.check(lo <= length <= hi, piece,
            f"a wall run, the hang, the jump across and a second run: keep the corridor {lo:g} to {hi:g}")
    dlo, dhi = HANG_DROP
    b.check(dlo <= drop <= dhi, piece,
            f"the second run ends 4.2 under the first one's roof: the far roof {dlo:g} to {dhi:g} lower")
    b.check(b.run_up >= 15, piece, "needs 15 units of run-up to veer at the wall")
    wall_entry(b, words[1], piece, "left" if words[1] == "right" else "right")
    b.corridor(length, b.top - 14, b.top + 14)
    b.kill_volume(b.z, b.z + length, b.top - drop - 3)
    b.z += length
    b.top -= drop
    b.roof_start = b.z
    b.run_up = 0.0


WALL_PIECES = {"walls": piece_walls, "hang": piece_hang}


PLACEHOLDER = re.compile(r"\{([A-Za-z]+)\}")


def placeholders_well_formed(text):
    """Every brace belongs to a {Control}: the HUD fills those and would show
    anything else as it stands."""
    return text.count("{") == text.count("}") == len(PLACEHOLDER.findall(text))


def placeholders(text):
    return sorted(set(PLACEHOLDER.findall(text)))


def read_table(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.reader(f))


def table_text(rows):
    out = io.StringIO()
    csv.writer(out, lineterminator="\n").writerows(rows)
    return out.getvalue()


def with_hints(rows, scene, hints):
    """English rows with the scene's hint rows in place of the old ones (at
    the first of them, else at the end); every other row keeps its bytes."""
    prefix = hint_key(scene, "")
    fresh = [[hint_key(scene, name), text] for name, text in hints]
    out = []
    for row in rows:
        if row and row[0].startswith(prefix):
            out.extend(fresh)
            fresh = []
        else:
            out.append(row)
    return out + fresh


def translation_problems(strings, scene, hints, level):
    """What the tables other than English lack for the scene's hints."""
    problems = []
    prefix = hint_key(scene, "")
    wanted = {hint_key(scene, name): text for name, text in hints}
    for file in sorted(os.listdir(strings)):
        if not file.endswith(".csv") or file == "English.csv":
            continue
        texts = {}
        for row in read_table(os.path.join(strings, file)):
            if row and row[0].startswith(prefix):
                texts[row[0]] = row[1] if len(row) > 1 else ""
        for key, english in wanted.items():
            text = texts.get(key, "")
            if not text:
                problems.append(f"{file}: {key} has no text (English: \"{english}\")")
            elif not placeholders_well_formed(text):
                problems.append(f"{file}: {key} has a brace that is not around a control's name")
            elif placeholders(text) != placeholders(english):
                names = lambda t: " ".join("{%s}" % p for p in placeholders(t)) or "no control"
                problems.append(f"{file}: {key} names {names(text)} where the English names {names(english)}")
        for key in sorted(set(texts) - set(wanted)):
            problems.append(f"{file}: {key} belongs to no hint of {level}")
    return problems


def build(path):
    b = Builder(path)
    b.read()
    b.close_roof()
    text = json.dumps(b.scene(), indent=1) + "\n"
    return b.meta["scene"], text, b.hints


def main(argv):
    check = "--check" in argv
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    strings = os.path.join(root, "content", "Localization")
    paths = []
    args = iter(argv)
    for a in args:
        if a == "--strings":
            strings = next(args, "")
        elif a != "--check":
            paths.append(a)
    if not paths or not strings:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    english_path = os.path.join(strings, "English.csv")
    try:
        english = read_table(english_path)
    except OSError as e:
        print(f"{english_path}: {e.strerror}", file=sys.stderr)
        return 1
    english_before = table_text(english)
    failed = False
    for path in paths:
        try:
            scene, text, hints = build(path)
        except RouteError as e:
            print(f"refused: {e}", file=sys.stderr)
            failed = True
            continue
        except OSError as e:
            print(f"{path}: {e.strerror}", file=sys.stderr)
            failed = True
            continue
        english = with_hints(english, scene, hints)
        for problem in translation_problems(strings, scene, hints, os.path.basename(path)):
            print(f"untranslated: {problem}", file=sys.stderr)
            failed = True
        out = os.path.join(root, "content", "scenes", scene + ".json")
        if check:
            try:
                with open(out, encoding="utf-8") as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                print(f"{out} differs from what {path} builds: run scripts/build-level.py {path}",
                      file=sys.stderr)
                failed = True
        else:
            with open(out, "w", encoding="utf-8") as f:
                f.write(text)
            print(f"wrote {out}")
    english_after = table_text(english)
    if english_after != english_before:
        if check:
            print(f"{english_path} lacks the hint texts the descriptions hold: run scripts/build-level.py "
                  "on them", file=sys.stderr)
            failed = True
        else:
            with open(english_path, "w", encoding="utf-8", newline="") as f:
                f.write(english_after)
            print(f"wrote {english_path}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
