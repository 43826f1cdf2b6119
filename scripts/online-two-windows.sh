#!/usr/bin/env bash
# Two game windows meet in one room through a parkour-server on a free
# local port: A opens the online panel, creates a room and walks forward;
# B joins it from the room list. Writes B's view to $1 (default
# /tmp/online-two-windows.png). Run from the repository root after a build.
set -euo pipefail
out=${1:-/tmp/online-two-windows.png}
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
port=$((30000 + RANDOM % 20000))
build/src/server/parkour-server --port "$port" >"$work/server.log" 2>&1 &
server=$!
python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
scene = json.load(open("content/scenes/menu.json"))
def walk(o):
    # The online button unlocked, the first-launch screens skipped.
    if o.get("name") == "Multiplayer":
        o.pop("active", None)
    if o.get("name") == "MultiplayerReward":
        o["active"] = False
    if o.get("name") == "FirstLaunch":
        o["components"] = [c for c in o["components"] if c["type"] != "Localize"]
    for c in o.get("children", []):
        walk(c)
for o in scene["objects"]:
    # The consent window is answered once per install; not part of this run.
    o["children"] = [c for c in o.get("children", []) if c.get("name") != "Consent"]
    walk(o)
    for c in o.get("components", []):
        if c["type"] == "MenuLogic":
            c.pop("comicsScreen", None)
# Each window types its own nickname.
for who, nick in (("a", "Ann"), ("b", "Bea")):
    def name(o):
        if o.get("name") == "Nickname":
            for field in o.get("children", []):
                for c in field.get("components", []):
                    if c["type"] == "InputField":
                        c["text"] = nick
        for c in o.get("children", []):
            name(c)
    for o in scene["objects"]:
        name(o)
    json.dump(scene, open(f"{work}/menu-{who}.json", "w"), ensure_ascii=False)
def click(f, x, y):
    return [{"frame": f, "pointer": [x, y, True]}, {"frame": f + 2, "pointer": [x, y, False]}]
# Pixels of a 1280 x 720 window: the online button, the nickname OK, create,
# the first room of the list.
a = click(20, 1147, 673) + click(40, 640, 287) + click(60, 860, 253) + [
    {"frame": 500, "axes": {"Vertical": 1.0}}, {"frame": 540, "axes": {"Vertical": 0.0}}]
b = click(20, 1147, 673) + click(40, 640, 287)
for f in range(200, 1400, 100):
    b += click(f, 420, 533)
# The interstitial that a level load may bring: its close button (nothing
# of the room's HUD lies there).
# Between the joining presses: one pointer a frame.
for f in range(250, 1400, 100):
    a += click(f - 100, 640, 187)
    b += click(f, 640, 187)
json.dump(a, open(f"{work}/a.json", "w"))
json.dump(b, open(f"{work}/b.json", "w"))
PY
run() {
  xvfb-run -a -s "-screen 0 1280x720x24" build/src/app/parkour --scene "$work/menu-$1.json" \
    --server "127.0.0.1:$port" --data-dir "$work/$1" --input "$work/$1.json" "${@:2}"
}
run a --frames 6000 >"$work/a.log" 2>&1 &
first=$!
sleep 10
run b --frames 1500 --screenshot "$out" >"$work/b.log" 2>&1
kill "$first" 2>/dev/null || true
grep -q "is in" "$work/b.log" || { echo "B never entered the room"; cat "$work/b.log"; exit 1; }
echo "wrote $out"
