#!/usr/bin/env python3
"""Fails when a source file includes a module its layer does not link.

Each folder of src/ is a layer. What a layer may include is read from the
CMake files: the folders of the targets it links, and what those link
publicly in turn. So the link lines are the one table, and an include that
works only because every header sits on one include path is caught here.
A folder without a target may include only itself and the engine's base
(core, math). Some edges are refused even when a link line allows them."""
import pathlib
import re
import sys

SRC = pathlib.Path("src")
BASE = {"engine/core", "engine/math"}

# The game reaches the room service through netservice's resolver, which
# the app fills in; it never names the server itself.
FORBIDDEN = [("game/", "server")]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/([a-z_]+)?')
CALL = re.compile(r"\b(parkour_library|add_library|target_link_libraries)\s*\(([^)]*)\)", re.S)
KEYWORDS = {"DEPS", "SOURCES", "PUBLIC", "PRIVATE", "INTERFACE", "STATIC", "SHARED", "OBJECT"}


def layer_of(path: pathlib.Path) -> str:
    parts = path.relative_to(SRC).parts
    if parts[0] in ("engine", "game") and len(parts) > 2:
        return f"{parts[0]}/{parts[1]}"
    return parts[0]


def included_layer(top: str, sub: str | None) -> str:
    return f"{top}/{sub}" if top in ("engine", "game") and sub else top


def strip_comments(text: str) -> str:
    return "\n".join(line.split("#", 1)[0] for line in text.splitlines())


def read_targets():
    """Target -> its folder, and target -> [(dependency, public)]."""
    folder_of = {}
    links = {}
    for cmake in sorted(SRC.rglob("CMakeLists.txt")):
        folder = layer_of(cmake)
        for call, body in CALL.findall(strip_comments(cmake.read_text(encoding="utf-8"))):
            words = body.split()
            if not words:
                continue
            target, rest = words[0], words[1:]
            if call in ("parkour_library", "add_library"):
                folder_of[target] = folder
            deps = links.setdefault(target, [])
            if call == "parkour_library":
                section = None
                for word in rest:
                    if word in KEYWORDS:
                        section = word
                    elif section == "DEPS":
                        deps.append((word, True))
            elif call == "target_link_libraries":
                public = True
                for word in rest:
                    if word in KEYWORDS:
                        public = word != "PRIVATE"
                    else:
                        deps.append((word, public))
    return folder_of, links


def allowed_layers():
    folder_of, links = read_targets()

    def public_closure(target, seen):
        for dep, public in links.get(target, []):
            if public and dep in folder_of and dep not in seen:
                seen.add(dep)
                public_closure(dep, seen)
        return seen

    allowed = {}
    for target, folder in folder_of.items():
        reach = set()
        for dep, _ in links.get(target, []):
            if dep in folder_of:
                reach |= {dep} | public_closure(dep, set())
        allowed.setdefault(folder, set()).update(folder_of[t] for t in reach)
    return allowed


def main() -> int:
    allowed_by_layer = allowed_layers()
    problems = []
    for layer, allowed in sorted(allowed_by_layer.items()):
        for low, high in FORBIDDEN:
            if layer.startswith(low) and high in allowed:
                problems.append(f"src/{layer}/CMakeLists.txt: {layer} may not link {high}")
    for path in sorted(SRC.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        layer = layer_of(path)
        allowed = allowed_by_layer.get(layer, BASE) | {layer}
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or not pathlib.Path(SRC, match.group(1)).is_dir():
                continue
            target = included_layer(match.group(1), match.group(2))
            refused = any(layer.startswith(low) and target == high for low, high in FORBIDDEN)
            if refused or target not in allowed:
                problems.append(f"{path}:{number}: {layer} may not include {target}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
