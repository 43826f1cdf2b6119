#!/usr/bin/env python3
"""Three headless games meet in one password room and play it through.

Each game is its own process with its own data directory, driven by an
input timeline whose waits key each step on what the game shows (a panel,
the scene, the room's players), so the processes keep in step however
loaded the machine is. Against a parkour-server this script starts on a
free port of 127.0.0.1 (--room-service server), or against the server
embedded in the first game (--room-service embedded). What each game saw
is read back from its state dump and its marks.

  online_scenario.py --game build/src/app/parkour \
      --server-binary build/src/server/parkour-server --room-service server
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

PASSWORD = "roof-7"
ROOM = "Rooftop"
FIRST_LEVEL = "level1"     # the create panel's first map, "Roofs"
SECOND_LEVEL = "Office"    # the master's change, caption "Office"
THIRD_LEVEL = "Street"     # the next master's change, caption "Streets"
# Nickname, skin chosen in the shop (right presses from the first), walk.
PLAYERS = [("Alice", 2, {"Vertical": 1.0}),
           ("Bob", 1, {"Vertical": -1.0}),
           ("Cleo", 0, {"Horizontal": 1.0})]
WALK_FRAMES = 50
MOVED = 1.0  # metres from the spawn point that count as having moved
# Real seconds a wait may take before the game gives up (and the test fails
# with the wait named in its log). Generous: the sanitizer build is slow and
# CI runs tests side by side.
WAIT = 40
DEADLINE = 150


class Timeline:
    """Entries a few frames apart; a wait holds the timeline, not the game."""

    def __init__(self, timeout=None):
        self.entries = []
        self.frame = 0
        self.timeout = timeout or WAIT

    def step(self, gap=3, **entry):
        self.frame += gap
        if "wait" in entry:
            entry["wait"].setdefault("timeout", self.timeout)
        self.entries.append({"frame": self.frame, **entry})

    def click(self, path, wait=None, gap=3):
        entry = {"ui": [{"click": path}]}
        if wait:
            entry["wait"] = wait
        self.step(gap, **entry)

    def walk(self, axes, frames=None):
        self.step(axes=axes)
        self.step(frames or WALK_FRAMES, axes={name: 0.0 for name in axes})

    def say(self, text):
        # The chat button opens the box; a typed line break sends the line.
        self.click("/HUD/Controls/ChatButton")
        self.step(ui=[{"type": "/HUD/Controls/ChatBox/Input", "value": text + "\n"}])
        self.click("/HUD/Controls/ChatBox/Close")

    def change_level(self, caption):
        self.click("/HUD/Controls/MenuButton")
        self.step(ui=[{"select": "/HUD/RoomMenu/ChangeMap/Levels", "value": caption},
                      {"click": "/HUD/RoomMenu/ChangeMap/Change"}])

    def leave(self):
        self.click("/HUD/Controls/MenuButton")
        self.click("/HUD/RoomMenu/Leave")


AD = "/AdManager/AdPanel/Ad"


def menu_to_panel(t, nick, skin=0, window=False):
    """From the menu to the online panel's lobby with a skin and a nickname."""
    # The skin shop: the stored "Skin" every room will see.
    t.click("/Menu/Skins", gap=5)
    for _ in range(skin):
        t.click("/Menu/SkinShop/Right")
    t.click("/Menu/SkinShop/Choose")
    t.click("/Menu/SkinShop/Back")
    # The online entry is unlocked by watching the reward. A window shows
    # the placeholder ad until it is closed; a headless run shows none.
    t.click("/Menu/MultiplayerReward")
    shown = ["/Menu/Multiplayer", AD] if window else "/Menu/Multiplayer"
    t.click(f"{AD}/Close", wait={"shown": shown})
    t.click("/Menu/Multiplayer", wait={"hidden": AD})
    t.step(wait={"shown": "/Menu/Online/Nickname"},
           ui=[{"type": "/Menu/Online/Nickname/Field", "value": nick},
               {"click": "/Menu/Online/Nickname/Ok"}])


def chat_line(nick, text):
    return f"{nick}: {text}"


def hello(nick):
    return f"hello from {nick}"


def received(nick, text):
    return "chat: " + chat_line(nick, text)


def timeline(index, done_file):
    nick, skin, walk = PLAYERS[index]
    others = [p[0] for i, p in enumerate(PLAYERS) if i != index]
    t = Timeline()
    menu_to_panel(t, nick, skin)
    if index == 0:
        create = "/Menu/Online/Create"
        t.step(wait={"lobby": True},
               ui=[{"type": f"{create}/RoomName", "value": ROOM},
                   {"click": f"{create}/Private"},
                   {"type": f"{create}/Password", "value": PASSWORD},
                   {"click": f"{create}/CreateButton"}])
    else:
        window = "/Menu/Online/PasswordWindow"
        # A listed room's row is the only active object named "Entry".
        t.click("Entry", wait={"lobby": True, "shown": "Entry"})
        t.step(wait={"shown": window}, mark="listed")
        if index == 1:
            t.step(ui=[{"type": f"{window}/Field", "value": "not-" + PASSWORD},
                       {"click": f"{window}/Ok"}])
            t.step(wait={"text": [f"{window}/Field/Placeholder", "Error"]}, mark="refused")
        t.step(ui=[{"type": f"{window}/Field", "value": PASSWORD}, {"click": f"{window}/Ok"}])
    # Everyone in: each walks its own way, and sees the others walk theirs.
    # Nobody moves on to the next level before everyone has had their say:
    # each step waits on something the others did before.
    t.step(wait={"scene": FIRST_LEVEL, "players": 3, "bodies": 3}, mark="met")
    t.walk(walk)
    t.step(wait={"moved": [others[0], MOVED]})
    t.step(wait={"moved": [others[1], MOVED]}, mark="moved")
    # Alice speaks first: the others get her line before they ever opened
    # their chat box, and must find it there.
    if index != 0:
        t.step(wait={"log": received("Alice", hello("Alice"))})
    t.say(hello(nick))
    # Received lines are logged, so a wait on them outlives the level.
    for other in others:
        t.step(wait={"log": received(other, hello(other))})
    t.step(mark="chat")
    if index == 0:
        for other in others:
            t.step(wait={"log": received(other, "ready")})
        t.change_level("Office")
    else:
        t.say("ready")
    t.step(wait={"scene": SECOND_LEVEL, "players": 3, "bodies": 3}, mark="office")
    # A line after the level change reaches everyone once too.
    if index == 1:
        t.say("still here")
    else:
        t.step(wait={"log": received("Bob", "still here")})
    if index == 2:
        t.say("got it")
    if index == 0:
        # Once both are settled here, the master leaves; the room passes to
        # one of the others.
        t.step(wait={"log": received("Cleo", "got it")})
        t.leave()
        t.step(wait={"scene": "menu"}, mark="menu")
        # A hosts the embedded server: it stays until the others are done.
        t.step(wait={"file": done_file, "timeout": DEADLINE})
    else:
        t.step(wait={"players": 2, "log": "multiplayer: Alice left"})
        t.step(wait={"log": "is the master now"}, mark="passed")
        # Whichever of them is the master now can change the level; the
        # other's attempt finds no control.
        t.change_level("Streets")
        if index == 2:
            # Bob's body here means Bob is here: then Cleo may go.
            t.step(wait={"scene": THIRD_LEVEL, "players": 2, "bodies": 2}, mark="third")
            t.leave()
        else:
            t.step(wait={"scene": THIRD_LEVEL}, mark="third")
            t.step(wait={"players": 1})
            t.leave()
        t.step(wait={"scene": "menu"}, mark="menu")
    t.step(quit=True)
    return t.entries


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def start_server(binary, work):
    log = open(os.path.join(work, "server.log"), "w+")
    server = subprocess.Popen([binary, "--listen", "127.0.0.1", "--port", "0"],
                              stdout=log, stderr=subprocess.STDOUT)
    port = wait_for_line(log, server, r"listening on 127\.0\.0\.1:(\d+)")
    return server, port


def wait_for_line(log, process, pattern, limit=30):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        log.seek(0)
        found = re.search(pattern, log.read())
        if found:
            return int(found.group(1))
        if process.poll() is not None:
            break
        time.sleep(0.05)
    log.seek(0)
    raise Failure(f"no line matching {pattern!r}:\n{log.read()}")


def start_game(args, work, index, port):
    """One game's process; its output goes to NAME.log in work."""
    nick = PLAYERS[index][0]
    entries = timeline(index, os.path.join(work, "others-done"))
    path = os.path.join(work, f"{nick}.json")
    with open(path, "w") as out:
        json.dump(entries, out, indent=1)
    command = [args.game, "--headless", "--scene", "menu", "--frames", "10000000",
               "--data-dir", os.path.join(work, nick), "--input", path,
               "--dump-state", os.path.join(work, f"{nick}-dump.json")]
    if port is not None:
        command += ["--server", f"127.0.0.1:{port}"]
    log = open(os.path.join(work, f"{nick}.log"), "w+")
    return subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT), log


def marks_of(dump):
    return {m["mark"]: m for m in dump["marks"]}


def body(mark, nick):
    found = [b for b in mark["room"]["bodies"] if b["player"] == nick]
    check(len(found) == 1, f"{len(found)} bodies of {nick} in {mark['mark']}")
    return found[0]


def texts(mark, path):
    for canvas in mark["canvases"]:
        for obj in canvas["objects"]:
            if obj["path"] == path:
                return obj
    raise Failure(f"{path} not on any canvas at mark {mark['mark']}")


def shown_row(mark):
    """The shown room row's texts (and the lock's shown flag) by part name."""
    row = {}
    entry = "/Menu/Online/Rooms/Entry/"
    for canvas in mark["canvases"]:
        for obj in canvas["objects"]:
            if obj["path"].startswith(entry) and obj["shown"]:
                part = obj["path"][len(entry):]
                row[part] = obj.get("text", True)
    return row


def minus(a, b):
    return [x - y for x, y in zip(a, b)]


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def verify(dumps):
    marks = {nick: marks_of(d) for nick, d in dumps.items()}
    nicks = [p[0] for p in PLAYERS]
    for nick, dump in dumps.items():
        check(dump["scene"]["name"] == "menu", f"{nick} ended in {dump['scene']['name']}")
        check(dump["room"]["room"] is None, f"{nick} is still in a room")
    # The refusal: only the wrong password was turned down, the room listed locked.
    bob_log = dumps["Bob"]["log"]
    check(sum("join refused" in line for line in bob_log) == 1,
          "Bob's wrong password was not refused exactly once")
    for nick in nicks[1:]:
        row = shown_row(marks[nick]["listed"])
        check(row.get("Name") == ROOM and row.get("Map") == "Roofs", f"{nick}'s row: {row}")
        check(row.get("Lock") is True, f"{nick}'s row has no lock")
        check(re.fullmatch(r"[12]/5", row.get("Count", "")), f"{nick}'s row: {row}")
    refused = marks["Bob"]["refused"]
    check(refused["room"]["room"] is None, "Bob got in with the wrong password")
    for nick in ["Alice", "Cleo"]:
        check(not any("join refused" in line for line in dumps[nick]["log"]),
              f"{nick} was refused")

    # Everyone met everyone, with the skins they chose.
    for nick in nicks:
        met = marks[nick]["met"]
        check(met["scene"]["name"] == FIRST_LEVEL, f"{nick} met in {met['scene']['name']}")
        check(sorted(met["room"]["players"]) == sorted(nicks), f"{nick}: {met['room']}")
        check(met["room"]["master"] == "Alice", f"{nick}: master {met['room']['master']}")
        moved = marks[nick]["moved"]
        for other, skin, _ in PLAYERS:
            seen = body(moved, other)
            check(seen["mine"] == (other == nick), f"{nick}: {other}'s body ownership")
            check(seen["skin"] == skin, f"{nick} sees {other} in skin {seen['skin']}, not {skin}")
            check(seen["fromSpawn"] >= MOVED, f"{nick} did not see {other} move")
    # Each copy moved the way its owner walked, not just somewhere.
    for nick in nicks:
        for other in nicks:
            if other == nick:
                continue
            own = body(marks[other]["moved"], other)
            spawn_to_own = own["position"]
            seen = body(marks[nick]["moved"], other)["position"]
            start = body(marks[nick]["met"], other)["position"]
            check(dot(minus(seen, start), minus(spawn_to_own, start)) > 0,
                  f"{nick} saw {other} move away from where {other} went")
    # Chat: every line once at everyone, also after the level change.
    for nick in nicks:
        shown = texts(marks[nick]["chat"], "/HUD/Controls/ChatBox/Log")["lines"]
        for other in nicks:
            line = chat_line(other, hello(other))
            check(shown.count(line) == 1, f"{nick} shows {line!r} {shown.count(line)} times")
        log = dumps[nick]["log"]
        lines = [(o, hello(o)) for o in nicks if o != nick]
        if nick != "Bob":
            lines.append(("Bob", "still here"))
        for other, text in lines:
            count = log.count(received(other, text))
            check(count == 1, f"{nick} received {text!r} from {other} {count} times")
        office = marks[nick]["office"]
        check(office["scene"]["name"] == SECOND_LEVEL, f"{nick} not in {SECOND_LEVEL}")
        check(sorted(office["room"]["players"]) == sorted(nicks), f"{nick} lost a player")
        check(len(office["room"]["bodies"]) == 3, f"{nick}: bodies in {SECOND_LEVEL}")
    # The master left: the room passed on, and the new master changed the level.
    masters = {marks[n]["passed"]["room"]["master"] for n in ["Bob", "Cleo"]}
    check(len(masters) == 1 and masters <= {"Bob", "Cleo"}, f"masters after Alice: {masters}")
    for nick in ["Bob", "Cleo"]:
        check(marks[nick]["third"]["scene"]["name"] == THIRD_LEVEL, f"{nick} not in Street")
        check(sorted(marks[nick]["passed"]["room"]["players"]) == ["Bob", "Cleo"], "players")
        changes = sum("level change to Streets" in line for line in dumps[nick]["log"])
        check(changes == (1 if nick in masters else 0), f"{nick} changed the level {changes}x")
    for nick in nicks:
        check(marks[nick]["menu"]["scene"]["name"] == "menu", f"{nick} did not reach the menu")


def run(args):
    work = tempfile.mkdtemp(prefix=f"scenario-{args.room_service}-")
    processes = []
    server = None
    ok = False
    try:
        port = None
        if args.room_service == "server":
            server, port = start_server(args.server_binary, work)
        first, first_log = start_game(args, work, 0, port)
        processes.append((PLAYERS[0][0], first, first_log))
        if port is None:
            # The first game starts its embedded server on entering the panel.
            port = wait_for_line(first_log, first, r"embedded server on 127\.0\.0\.1:(\d+)")
        for index in (1, 2):
            game, log = start_game(args, work, index, port)
            processes.append((PLAYERS[index][0], game, log))
        end = time.monotonic() + DEADLINE
        for nick, game, _ in processes[1:]:
            game.wait(timeout=max(1, end - time.monotonic()))
        open(os.path.join(work, "others-done"), "w").close()
        first.wait(timeout=max(1, end - time.monotonic()))
        codes = {nick: game.returncode for nick, game, _ in processes}
        check(all(code == 0 for code in codes.values()), f"exit codes {codes}")
        dumps = {}
        for nick, _, _ in processes:
            with open(os.path.join(work, f"{nick}-dump.json")) as f:
                dumps[nick] = json.load(f)
        verify(dumps)
        ok = True
        print(f"{args.room_service}: three games met, played and left (port {port})")
    except (Failure, subprocess.TimeoutExpired) as error:
        print(f"FAILED: {error}")
        for nick, _, log in processes:
            log.seek(0)
            lines = log.read().splitlines()
            print(f"--- {nick} (last lines)\n" + "\n".join(lines[-40:]))
    finally:
        for _, game, _ in processes:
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
    parser.add_argument("--room-service", choices=["server", "embedded"], required=True)
    parser.add_argument("--keep", action="store_true", help="keep the files of a passing run")
    return run(parser.parse_args())


if __name__ == "__main__":
    sys.exit(main())
