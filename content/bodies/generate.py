#!/usr/bin/env python3
"""Makes the player's bodies: one jointed model per skin (templates/body-*.json),
the keyframed clips every body shares (animations/body_*.json) and the state
machine that picks them from the body animator's parameters
(animators/body.json). Run at authoring time; the files are committed.
Deterministic: the same script writes the same bytes.

Joints only carry rotations (and the hips a height), so one set of clips
moves every skin. Forward is +z; a positive x turn swings a hanging limb
backwards."""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)

HIPS_HEIGHT = 0.98


def part(shape, size, center, color, texture=None):
    material = {"color": color}
    if texture:
        material["mainTexture"] = texture
    return {"type": "MeshRenderer", "shape": shape, "size": size, "center": center,
            "material": material}


def joint(name, position, parts, children=()):
    node = {"name": name, "position": position, "components": list(parts)}
    if children:
        node["children"] = list(children)
    return node


def limb_pair(side, skin):
    """Arm and leg joints of one side (-1 left, +1 right)."""
    s = "L" if side < 0 else "R"
    sleeve, skin_c, trousers, shoe = skin["sleeve"], skin["skin"], skin["trousers"], skin["shoes"]
    w = skin["build"]
    arm = joint(f"UpperArm{s}", [side * (0.25 * w), 0.48, 0],
                [part("Capsule", [0.12 * w, 0.34, 0.12 * w], [0, -0.15, 0], sleeve)],
                [joint(f"LowerArm{s}", [0, -0.3, 0],
                       [part("Capsule", [0.1 * w, 0.32, 0.1 * w], [0, -0.14, 0],
                             skin["forearm"])],
                       [joint(f"Hand{s}", [0, -0.29, 0],
                              [part("Box", [0.08, 0.11, 0.05], [0, -0.05, 0], skin_c)])])])
    leg = joint(f"UpperLeg{s}", [side * 0.1 * w, -0.06, 0],
                [part("Capsule", [0.16 * w, 0.48, 0.16 * w], [0, -0.22, 0], trousers)],
                [joint(f"LowerLeg{s}", [0, -0.45, 0],
                       [part("Capsule", [0.13 * w, 0.46, 0.13 * w], [0, -0.21, 0],
                             skin["shins"])],
                       [joint(f"Foot{s}", [0, -0.43, 0],
                              [part("Box", [0.12, 0.08, 0.27], [0, -0.02, 0.06], shoe)])])])
    return arm, leg


def body(skin):
    w = skin["build"]
    head_parts = [part("Sphere", [0.25, 0.27, 0.25], [0, 0.1, 0], skin["skin"])]
    head_parts += [part(*extra) for extra in skin.get("head", [])]
    torso_parts = [part("Box", [0.42 * w, 0.52, 0.24 * w], [0, 0.27, 0], skin["top"])]
    torso_parts += [part(*extra) for extra in skin.get("torso", [])]
    arm_l, leg_l = limb_pair(-1, skin)
    arm_r, leg_r = limb_pair(1, skin)
    head = joint("Head", [0, 0.6, 0], head_parts)
    spine = joint("Spine", [0, 0.08, 0], torso_parts, [head, arm_l, arm_r])
    hips = joint("Hips", [0, HIPS_HEIGHT, 0],
                 [part("Box", [0.36 * w, 0.2, 0.22 * w], [0, 0, 0], skin["trousers"])],
                 [spine, leg_l, leg_r])
    animated = [{"type": "Animator", "controller": "body"},
                {"type": "Animation", "clips": ["body_" + name for name in CLIP_NAMES]}]
    animated += skin.get("components", [])
    return {"comment": skin["comment"], "name": skin["name"], "components": animated,
            "children": [hips]}


SKINS = [
    {"file": "body-runner", "name": "Runner", "build": 1.0,
     "comment": "The default runner: blue hoodie, grey joggers, white shoes.",
     "skin": [0.93, 0.76, 0.62, 1], "top": [0.16, 0.32, 0.62, 1], "sleeve": [0.16, 0.32, 0.62, 1],
     "forearm": [0.14, 0.28, 0.56, 1], "trousers": [0.3, 0.3, 0.33, 1],
     "shins": [0.3, 0.3, 0.33, 1], "shoes": [0.95, 0.95, 0.95, 1],
     "head": [("Sphere", [0.27, 0.2, 0.27], [0, 0.16, -0.02], [0.16, 0.32, 0.62, 1])]},
    {"file": "body-rovive", "name": "Rovive", "build": 0.92,
     "comment": "Rovive: orange track top, black tights, a red band, orange shoes.",
     "skin": [0.62, 0.45, 0.33, 1], "top": [0.95, 0.5, 0.1, 1], "sleeve": [0.1, 0.1, 0.1, 1],
     "forearm": [0.62, 0.45, 0.33, 1], "trousers": [0.08, 0.08, 0.09, 1],
     "shins": [0.08, 0.08, 0.09, 1], "shoes": [0.95, 0.5, 0.1, 1],
     "head": [("Box", [0.27, 0.05, 0.27], [0, 0.17, 0], [0.85, 0.12, 0.1, 1]),
              ("Sphere", [0.26, 0.14, 0.26], [0, 0.21, -0.03], [0.12, 0.07, 0.04, 1])],
     "torso": [("Box", [0.44, 0.06, 0.26], [0, 0.36, 0], [0.1, 0.1, 0.1, 1])]},
    {"file": "body-soldier", "name": "Soldier", "build": 1.1,
     "comment": "The soldier: olive fatigues, a vest, a helmet, black boots.",
     "components": [{"type": "SoldierChangeAudio", "jump": "soldier_jump", "jump2": "soldier_jump2",
                     "dash": "soldier_dash", "dash2": "soldier_dash2",
                     "groundSlide": "soldier_slide", "ledgeGrab": "soldier_ledge"}],
     "skin": [0.86, 0.68, 0.55, 1], "top": [0.33, 0.38, 0.22, 1], "sleeve": [0.33, 0.38, 0.22, 1],
     "forearm": [0.3, 0.35, 0.2, 1], "trousers": [0.36, 0.4, 0.25, 1],
     "shins": [0.36, 0.4, 0.25, 1], "shoes": [0.08, 0.07, 0.06, 1],
     "head": [("Sphere", [0.3, 0.2, 0.31], [0, 0.17, 0], [0.24, 0.28, 0.16, 1])],
     "torso": [("Box", [0.5, 0.34, 0.32], [0, 0.3, 0], [0.2, 0.22, 0.14, 1])]},
    {"file": "body-neon", "name": "Neon", "build": 0.96,
     "comment": "Neon, unlocked by a video: black suit with glowing green bands.",
     "skin": [0.45, 0.32, 0.25, 1], "top": [0.06, 0.06, 0.08, 1], "sleeve": [0.06, 0.06, 0.08, 1],
     "forearm": [0.2, 1.0, 0.45, 1], "trousers": [0.06, 0.06, 0.08, 1],
     "shins": [0.2, 1.0, 0.45, 1], "shoes": [0.06, 0.06, 0.08, 1],
     "head": [("Box", [0.2, 0.05, 0.06], [0, 0.12, 0.11], [0.2, 1.0, 0.45, 1])],
     "torso": [("Box", [0.44, 0.05, 0.26], [0, 0.4, 0], [0.2, 1.0, 0.45, 1]),
               ("Box", [0.44, 0.05, 0.26], [0, 0.16, 0], [0.2, 1.0, 0.45, 1])]},
]

# Poses: joint -> Euler degrees (x forward/back, y turn, z sideways); "Hips@y"
# is the hips' height. Joints left out stand straight.
STAND = {}


def pose(**joints):
    return joints


def run_cycle(swing, knee, elbow, lean, arm_swing, roll=0.0):
    """Two keys of a stride: left leg forward, then right leg forward."""
    a = pose(Spine=[lean, 0, 0], Hips=[0, 0, roll],
             UpperLegL=[-swing, 0, 0], LowerLegL=[knee * 0.4, 0, 0],
             UpperLegR=[swing * 0.7, 0, 0], LowerLegR=[knee, 0, 0],
             UpperArmL=[arm_swing, 0, 0], LowerArmL=[-elbow, 0, 0],
             UpperArmR=[-arm_swing, 0, 0], LowerArmR=[-elbow, 0, 0])
    b = pose(Spine=[lean, 0, 0], Hips=[0, 0, roll],
             UpperLegR=[-swing, 0, 0], LowerLegR=[knee * 0.4, 0, 0],
             UpperLegL=[swing * 0.7, 0, 0], LowerLegL=[knee, 0, 0],
             UpperArmR=[arm_swing, 0, 0], LowerArmR=[-elbow, 0, 0],
             UpperArmL=[-arm_swing, 0, 0], LowerArmL=[-elbow, 0, 0])
    return a, b


def clip(length, loop, keys, heights=None):
    """keys: list of (time, pose). Every joint named anywhere gets a curve."""
    joints = sorted({j for _, p in keys for j in p})
    paths = path_table()
    curves = []
    for j in joints:
        curves.append({"path": paths[j], "property": "rotation",
                       "keys": [[t] + p.get(j, [0, 0, 0]) for t, p in keys]})
    if heights:
        curves.append({"path": paths["Hips"], "property": "position",
                       "keys": [[t, 0, h, 0] for t, h in heights]})
    return {"length": length, "loop": loop, "curves": curves}


def path_table():
    paths = {"Hips": "Hips", "Spine": "Hips/Spine", "Head": "Hips/Spine/Head"}
    for s in "LR":
        paths[f"UpperArm{s}"] = f"Hips/Spine/UpperArm{s}"
        paths[f"LowerArm{s}"] = f"Hips/Spine/UpperArm{s}/LowerArm{s}"
        paths[f"UpperLeg{s}"] = f"Hips/UpperLeg{s}"
        paths[f"LowerLeg{s}"] = f"Hips/UpperLeg{s}/LowerLeg{s}"
        paths[f"Foot{s}"] = f"Hips/UpperLeg{s}/LowerLeg{s}/Foot{s}"
    return paths


ALL_JOINTS = ["Hips", "Spine", "Head", "UpperArmL", "LowerArmL", "UpperArmR", "LowerArmR",
              "UpperLegL", "LowerLegL", "FootL", "UpperLegR", "LowerLegR", "FootR"]


def full(p):
    """Every joint keyed, so a clip never leaves another clip's bend behind."""
    return {j: p.get(j, [0, 0, 0]) for j in ALL_JOINTS}


def cycle(length, a, b, height, bob):
    keys = [(0.0, full(a)), (length / 2, full(b)), (length, full(a))]
    heights = [(0.0, height), (length / 4, height + bob), (length / 2, height),
               (3 * length / 4, height + bob), (length, height)]
    return clip(length, True, keys, heights)


def held(p, height=HIPS_HEIGHT, length=1.0, loop=True, sway=None):
    keys = [(0.0, full(p)), (length, full(p))]
    if sway:
        keys = [(0.0, full(p)), (length / 2, full(sway)), (length, full(p))]
    return clip(length, loop, keys, [(0.0, height), (length, height)])


def clips():
    h = HIPS_HEIGHT
    out = {}
    out["idle"] = held(pose(UpperArmL=[0, 0, -6], UpperArmR=[0, 0, 6]), length=2.4,
                       sway=pose(Spine=[3, 0, 0], UpperArmL=[0, 0, -8], UpperArmR=[0, 0, 8],
                                 Head=[-3, 0, 0]))
    out["walk"] = cycle(1.0, *run_cycle(24, 30, 12, 3, 20), h, 0.03)
    out["run"] = cycle(0.62, *run_cycle(48, 85, 80, 14, 45), h - 0.04, 0.06)
    crouch = pose(Spine=[28, 0, 0], UpperLegL=[-75, 0, 0], LowerLegL=[105, 0, 0], FootL=[-30, 0, 0],
                  UpperLegR=[-60, 0, 0], LowerLegR=[100, 0, 0], FootR=[-40, 0, 0],
                  UpperArmL=[-25, 0, 0], LowerArmL=[-50, 0, 0], UpperArmR=[-25, 0, 0],
                  LowerArmR=[-50, 0, 0])
    out["crouch"] = held(crouch, h - 0.38)
    out["jump"] = held(pose(Spine=[8, 0, 0], UpperLegL=[-70, 0, 0], LowerLegL=[90, 0, 0],
                            UpperLegR=[-20, 0, 0], LowerLegR=[60, 0, 0],
                            UpperArmL=[-150, 0, -15], LowerArmL=[-20, 0, 0],
                            UpperArmR=[40, 0, 10], LowerArmR=[-40, 0, 0]), loop=False, length=0.4)
    out["fall"] = held(pose(Spine=[-6, 0, 0], UpperLegL=[-30, 0, -8], LowerLegL=[40, 0, 0],
                            UpperLegR=[-10, 0, 8], LowerLegR=[25, 0, 0],
                            UpperArmL=[-40, 0, -70], LowerArmL=[-20, 0, 0],
                            UpperArmR=[-40, 0, 70], LowerArmR=[-20, 0, 0]), length=0.8,
                       sway=pose(Spine=[-6, 0, 0], UpperLegL=[-20, 0, -8], LowerLegL=[30, 0, 0],
                                 UpperLegR=[-25, 0, 8], LowerLegR=[40, 0, 0],
                                 UpperArmL=[-50, 0, -80], LowerArmL=[-25, 0, 0],
                                 UpperArmR=[-50, 0, 80], LowerArmR=[-25, 0, 0]))
    # Wall runs lean away from the wall; the arm on the wall's side reaches up.
    for side, roll in (("left", 22), ("right", -22)):
        a, b = run_cycle(46, 80, 70, 10, 35, roll)
        reach = "UpperArmL" if side == "left" else "UpperArmR"
        z = -40 if side == "left" else 40
        a[reach] = [-60, 0, z]
        b[reach] = [-70, 0, z]
        out[f"wallrun_{side}"] = cycle(0.6, a, b, h - 0.03, 0.05)
    out["wallhang"] = held(pose(Spine=[-5, 0, 0], UpperArmL=[-165, 0, -10], LowerArmL=[-15, 0, 0],
                                UpperArmR=[-165, 0, 10], LowerArmR=[-15, 0, 0],
                                UpperLegL=[-35, 0, 0], LowerLegL=[60, 0, 0], FootL=[30, 0, 0],
                                UpperLegR=[-10, 0, 0], LowerLegR=[30, 0, 0], FootR=[20, 0, 0]))
    out["ledgehang"] = held(pose(Spine=[-4, 0, 0], UpperArmL=[-175, 0, -12], LowerArmL=[-5, 0, 0],
                                 UpperArmR=[-175, 0, 12], LowerArmR=[-5, 0, 0],
                                 UpperLegL=[-8, 0, 0], LowerLegL=[12, 0, 0],
                                 UpperLegR=[-4, 0, 0], LowerLegR=[8, 0, 0]), length=1.6,
                            sway=pose(Spine=[-2, 0, 0], UpperArmL=[-172, 0, -12],
                                      LowerArmL=[-8, 0, 0], UpperArmR=[-172, 0, 12],
                                      LowerArmR=[-8, 0, 0], UpperLegL=[-4, 0, 0],
                                      LowerLegL=[8, 0, 0], UpperLegR=[-10, 0, 0],
                                      LowerLegR=[14, 0, 0]))
    hang = pose(UpperArmL=[-175, 0, -12], UpperArmR=[-175, 0, 12])
    push = pose(Spine=[35, 0, 0], UpperArmL=[-60, 0, -10], LowerArmL=[-70, 0, 0],
                UpperArmR=[-60, 0, 10], LowerArmR=[-70, 0, 0],
                UpperLegL=[-90, 0, 0], LowerLegL=[110, 0, 0], UpperLegR=[-20, 0, 0],
                LowerLegR=[50, 0, 0])
    top = pose(Spine=[20, 0, 0], UpperArmL=[10, 0, -10], LowerArmL=[-30, 0, 0],
               UpperArmR=[10, 0, 10], LowerArmR=[-30, 0, 0],
               UpperLegL=[-60, 0, 0], LowerLegL=[80, 0, 0], UpperLegR=[-30, 0, 0],
               LowerLegR=[60, 0, 0])
    out["climb"] = clip(0.9, False, [(0.0, full(hang)), (0.45, full(push)), (0.9, full(top))],
                        [(0.0, h), (0.45, h - 0.15), (0.9, h - 0.2)])
    out["dash"] = held(pose(Spine=[32, 0, 0], Head=[-20, 0, 0], UpperArmL=[55, 0, -20],
                            LowerArmL=[-20, 0, 0], UpperArmR=[55, 0, 20], LowerArmR=[-20, 0, 0],
                            UpperLegL=[-55, 0, 0], LowerLegL=[70, 0, 0],
                            UpperLegR=[30, 0, 0], LowerLegR=[40, 0, 0]), h - 0.08)
    out["slide"] = held(pose(Spine=[-50, 0, 0], Head=[35, 0, 0], UpperArmL=[-20, 0, -50],
                             LowerArmL=[-20, 0, 0], UpperArmR=[30, 0, 40], LowerArmR=[-10, 0, 0],
                             UpperLegL=[-85, 0, 0], LowerLegL=[10, 0, 0], FootL=[-20, 0, 0],
                             UpperLegR=[-40, 0, 0], LowerLegR=[95, 0, 0]), h - 0.6)
    return out


# Checked top down; each transition also asks that every earlier flag be off,
# so a lower state never cuts into a higher one.
STATES = [
    ("LedgeHang", "body_ledgehang", [("Hanging", "if")]),
    ("Climb", "body_climb", [("IsLedgeGrabbing", "if")]),
    ("WallHang", "body_wallhang", [("IsWallHanging", "if")]),
    ("WallRunLeft", "body_wallrun_left", [("WallRunning", "if"), ("WallAngle", "less", 0)]),
    ("WallRunRight", "body_wallrun_right", [("WallRunning", "if"), ("WallAngle", "greater", 0)]),
    ("Dash", "body_dash", [("IsDashing", "if")]),
    ("Slide", "body_slide", [("IsGroundSliding", "if")]),
    # The motor settles for a moment after a landing (grounded flickers with
    # tiny bounces), so the air poses wait for a real rise or fall.
    ("Jump", "body_jump", [("IsGrounded", "ifNot"), ("VerticalSpeed", "greater", 1.5)]),
    ("Fall", "body_fall", [("IsGrounded", "ifNot"), ("VerticalSpeed", "less", -1.5)]),
    ("Crouch", "body_crouch", [("IsCrouching", "if")]),
    ("Run", "body_run", [("IsRunning", "if")]),
    ("Walk", "body_walk", [("IsMoving", "if")]),
    ("Idle", "body_idle", []),
]
FLAGS = ["Hanging", "IsLedgeGrabbing", "IsWallHanging", "WallRunning", None, "IsDashing",
         "IsGroundSliding", None, "IsGrounded:not", "IsCrouching", "IsRunning", "IsMoving", None]


def controller():
    transitions = []
    for i, (name, _, conditions) in enumerate(STATES):
        conds = []
        for flag in FLAGS[:i]:
            if flag is None:
                continue
            if flag.endswith(":not"):
                conds.append({"parameter": flag[:-4], "mode": "if"})
            else:
                conds.append({"parameter": flag, "mode": "ifNot"})
        for c in conditions:
            entry = {"parameter": c[0], "mode": c[1]}
            if len(c) > 2:
                entry["threshold"] = c[2]
            conds.append(entry)
        # Drop an earlier "IsGrounded" demand that this state's own condition contradicts.
        own = {(c["parameter"]) for c in conds[len(conds) - len(conditions):]}
        conds = [c for c in conds[:len(conds) - len(conditions)] if c["parameter"] not in own] + \
            conds[len(conds) - len(conditions):]
        fade = 0.08 if name in ("Climb", "Jump", "Dash") else 0.15
        transitions.append({"from": "Any", "to": name, "duration": fade, "conditions": conds})
    return {"default": "Idle",
            "states": [{"name": n, "clip": c} for n, c, _ in STATES],
            "transitions": transitions}


# The first-person arms of the ledge hang: each skin's two arms alone, one set
# per skin named like its model (ChangePlayerSkin shows the set of the shown
# model). They are the model's arms in its colours but slimmer and shorter,
# so up close they read as forearms rather than filling the view, with a
# palm and curled fingers that sit past the cuff (a capsule's size is half
# its length: the unit capsule stands 2 high). The set hangs from a
# shoulder line the parkour controller places ARMS_SHOULDER from the ledge
# point (the wall face at the top plus 0.1): z into the wall, so the
# shoulders are just in front of and below the eye and the hands reach the
# edge the raised view looks at.
ARMS_SHOULDER = [0, -0.64, -0.27]
ARM_X = 0.19
ARM_UPPER = 0.28
ARM_LOWER = 0.27
ARM_PALM = 0.075
LEDGE_TOP = -0.1  # the ledge point sits 0.1 above the top


def arm_view(side, skin):
    s = "L" if side < 0 else "R"
    w = skin["build"]
    fingers = joint(f"Fingers{s}", [0, -ARM_PALM, 0],
                    [part("Box", [0.075, 0.07, 0.022], [0, -0.04, 0], skin["skin"])])
    hand = joint(f"Hand{s}", [0, -ARM_LOWER, 0],
                 [part("Box", [0.085, ARM_PALM + 0.015, 0.04], [0, -ARM_PALM / 2 + 0.0075, 0], skin["skin"])],
                 [fingers])
    lower = joint(f"LowerArm{s}", [0, -ARM_UPPER, 0],
                  [part("Capsule", [0.06 * w, ARM_LOWER / 2, 0.06 * w],
                        [0, -ARM_LOWER / 2 + 0.025, 0], skin["forearm"])], [hand])
    return joint(f"UpperArm{s}", [side * ARM_X, 0, 0],
                 [part("Capsule", [0.07 * w, (ARM_UPPER + 0.04) / 2, 0.07 * w],
                       [0, -ARM_UPPER / 2, 0], skin["sleeve"])], [lower])


def arms():
    sets = []
    for skin in SKINS:
        arm_set = joint(skin["name"], [0, 0, 0], [], [arm_view(-1, skin), arm_view(1, skin)])
        if skin is not SKINS[0]:
            arm_set["active"] = False
        sets.append(arm_set)
    return {"comment": "First-person arms shown while lining up on and hanging from a ledge: "
            "each skin's forearms reaching up, the hands curled over the edge; the runner's "
            "unless a skin is chosen.",
            "name": "ParkourArms",
            "components": [{"type": "Animation", "clips": ["arms_climb"]}],
            "children": sets}


def reach(wrist_y, wrist_z, palm, fingers):
    """Joint x turns that put the wrist at (wrist_y, wrist_z) in the set's
    frame, elbow bent back towards the player, the palm and fingers turned
    to palm and fingers degrees from straight down."""
    sy, sz = ARMS_SHOULDER[1], ARMS_SHOULDER[2]
    dy, dz = wrist_y - sy, wrist_z - sz
    d = min(math.hypot(dy, dz), ARM_UPPER + ARM_LOWER - 1e-6)
    # A limb turned by x points along (0, -cos x, -sin x).
    to_wrist = math.degrees(math.atan2(-dz, -dy))
    bend = math.degrees(math.acos((ARM_UPPER ** 2 + d * d - ARM_LOWER ** 2) /
                                  (2 * ARM_UPPER * d)))
    upper = to_wrist + bend  # the elbow swings back, away from the wall
    elbow = math.degrees(math.acos((ARM_UPPER ** 2 + ARM_LOWER ** 2 - d * d) /
                                   (2 * ARM_UPPER * ARM_LOWER)))
    lower = -(180 - elbow)
    hand = palm - (upper + lower)
    return [round(upper, 2), round(lower, 2), round(hand, 2), round(fingers - palm, 2)]


def arms_climb():
    """Arms come up from below the view and grip: reach past the edge, then
    settle with the palms against the lip and the fingers over the top.
    Every skin's set moves the same."""
    def grip(angles, spread):
        upper, lower, hand, fingers = angles
        return {"UpperArmL": [upper, 0, -spread], "LowerArmL": [lower, 0, 0],
                "HandL": [hand, 0, 0], "FingersL": [fingers, 0, 0],
                "UpperArmR": [upper, 0, spread], "LowerArmR": [lower, 0, 0],
                "HandR": [hand, 0, 0], "FingersR": [fingers, 0, 0]}
    low = [10, -40, -20, 0]
    up = reach(LEDGE_TOP + 0.06, -0.09, -170, -150)
    # The wrist stays straight so the hand carries on past the cuff, the
    # knuckles on the lip and the fingers flat on the top.
    palm = math.radians(25)
    hold = reach(LEDGE_TOP + 0.011 - ARM_PALM * math.cos(palm),
                 -0.015 - ARM_PALM * math.sin(palm), -155, -90)
    keys = [(0.0, grip(low, 0)), (0.2, grip(up, 0)), (0.4, grip(hold, 0))]
    paths = {}
    for s in "LR":
        paths[f"UpperArm{s}"] = f"UpperArm{s}"
        paths[f"LowerArm{s}"] = f"UpperArm{s}/LowerArm{s}"
        paths[f"Hand{s}"] = f"UpperArm{s}/LowerArm{s}/Hand{s}"
        paths[f"Fingers{s}"] = f"UpperArm{s}/LowerArm{s}/Hand{s}/Fingers{s}"
    curves = [{"path": skin["name"] + "/" + paths[j], "property": "rotation",
               "keys": [[t] + p[j] for t, p in keys]}
              for skin in SKINS for j in sorted(paths)]
    return {"length": 0.4, "loop": False, "curves": curves}


CLIP_NAMES = ["idle", "walk", "run", "crouch", "jump", "fall", "wallrun_left", "wallrun_right",
              "wallhang", "ledgehang", "climb", "dash", "slide"]


def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    for skin in SKINS:
        write_json(os.path.join(CONTENT, "templates", skin["file"] + ".json"), body(skin))
    made = clips()
    assert sorted(made) == sorted(CLIP_NAMES)
    for name, data in made.items():
        write_json(os.path.join(CONTENT, "animations", "body_" + name + ".json"), data)
    write_json(os.path.join(CONTENT, "animators", "body.json"), controller())
    write_json(os.path.join(CONTENT, "templates", "parkour-arms.json"), arms())
    write_json(os.path.join(CONTENT, "animations", "arms_climb.json"), arms_climb())


if __name__ == "__main__":
    main()
