#!/usr/bin/env python3
"""Fails when a source file includes a module its layer may not use.

Each folder of src/ is a layer; the table says which other folders its
files may include. A folder missing from the table may include only itself
and the engine's base (core, math)."""
import pathlib
import re
import sys

BASE = {"engine/core", "engine/math"}
ENGINE_LOW = BASE | {"engine/time", "engine/reflect", "engine/scene"}
ENGINE_ALL = ENGINE_LOW | {f"engine/{m}" for m in (
    "storage", "input", "physics", "ui", "render", "audio", "animation")}

ALLOWED = {
    "engine/core": set(),
    "engine/math": {"engine/core"},
    "engine/time": {"engine/core"},
    "engine/reflect": BASE,
    "engine/scene": BASE | {"engine/time", "engine/reflect"},
    "engine/storage": {"engine/core"},
    "engine/input": ENGINE_LOW,
    "engine/physics": ENGINE_LOW,
    "engine/ui": ENGINE_LOW,
    "engine/render": ENGINE_LOW,
    "engine/audio": ENGINE_LOW,
    "engine/animation": ENGINE_LOW,
    "framework": ENGINE_ALL,
    "netservice": {"engine/core"},
    "server": {"engine/core", "netservice"},
    "platform": ENGINE_ALL,
    "game/core": ENGINE_ALL,
    "game/services": ENGINE_ALL | {"game/core"},
    "game/parkour": ENGINE_ALL | {"framework", "game/core"},
    "game/level": ENGINE_ALL | {"framework", "platform", "game/core", "game/services"},
    "game/player": ENGINE_ALL | {"framework", "platform", "game/core", "game/level", "game/parkour"},
    "game/menu": ENGINE_ALL | {"framework", "platform", "game/core", "game/level", "game/services"},
    "game/multiplayer": ENGINE_ALL | {"framework", "netservice", "server", "platform", "game/core",
                                      "game/level", "game/player", "game/services"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/([a-z_]+)?')


def layer_of(path: pathlib.Path) -> str:
    parts = path.relative_to("src").parts
    if parts[0] in ("engine", "game") and len(parts) > 2:
        return f"{parts[0]}/{parts[1]}"
    return parts[0]


def included_layer(top: str, sub: str | None) -> str:
    return f"{top}/{sub}" if top in ("engine", "game") and sub else top


def main() -> int:
    problems = []
    for path in sorted(pathlib.Path("src").rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        layer = layer_of(path)
        if layer == "app":
            continue
        allowed = ALLOWED.get(layer, BASE) | {layer}
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or not pathlib.Path("src", match.group(1)).is_dir():
                continue
            target = included_layer(match.group(1), match.group(2))
            if target not in allowed:
                problems.append(f"{path}:{number}: {layer} may not include {target}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
