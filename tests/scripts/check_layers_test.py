#!/usr/bin/env python3
"""Runs scripts/check-layers.py on small source trees, one per case."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else "scripts/check-layers.py").resolve()

BASE_TREE = {
    "engine/core/CMakeLists.txt": "parkour_library(engine_core DEPS fmt::fmt)",
    "engine/core/Log.h": "",
    "engine/math/CMakeLists.txt": "parkour_library(engine_math DEPS engine_core)",
    "engine/physics/CMakeLists.txt": "parkour_library(engine_physics DEPS engine_core)",
    "engine/physics/World.h": '#include "engine/core/Log.h"',
    "netservice/CMakeLists.txt": "parkour_library(netservice DEPS engine_core)",
    "server/CMakeLists.txt": "parkour_library(server SOURCES ${S} DEPS netservice Threads::Threads)",
    "server/Room.h": '#include "netservice/Wire.h"',
}

# name, files added to the base tree, the lines the check must print (none: it passes)
CASES = [
    ("linked folder may be included",
     {"game/level/CMakeLists.txt": "parkour_library(game_level DEPS engine_physics)",
      "game/level/A.cpp": '#include "engine/physics/World.h"\n#include "engine/core/Log.h"'},
     []),
    ("unlinked folder is refused",
     {"game/level/CMakeLists.txt": "parkour_library(game_level DEPS engine_core)",
      "game/level/A.cpp": '#include "engine/physics/World.h"'},
     ["src/game/level/A.cpp:1: game/level may not include engine/physics"]),
    ("a public link reaches through",
     {"framework/CMakeLists.txt": "parkour_library(framework DEPS engine_physics)",
      "game/level/CMakeLists.txt": "parkour_library(game_level\n  DEPS framework)  # more",
      "game/level/A.cpp": '#include "engine/physics/World.h"'},
     []),
    ("a private link does not reach through",
     {"framework/CMakeLists.txt": "add_library(framework STATIC a.cpp)\n"
                                  "target_link_libraries(framework PRIVATE engine_physics)",
      "framework/F.h": '#include "engine/physics/World.h"',
      "game/level/CMakeLists.txt": "parkour_library(game_level DEPS framework)",
      "game/level/A.cpp": '#include "engine/physics/World.h"'},
     ["src/game/level/A.cpp:1: game/level may not include engine/physics"]),
    ("the game never reaches the server, linked or not",
     {"game/multiplayer/CMakeLists.txt": "parkour_library(game_multiplayer DEPS server)",
      "game/multiplayer/A.cpp": '#include "server/Room.h"\n#include "netservice/Wire.h"'},
     ["src/game/multiplayer/CMakeLists.txt: game/multiplayer may not link server",
      "src/game/multiplayer/A.cpp:1: game/multiplayer may not include server"]),
    ("a folder without a target gets the engine's base",
     {"tools/A.cpp": '#include "engine/core/Log.h"\n#include "netservice/Wire.h"'},
     ["src/tools/A.cpp:2: tools may not include netservice"]),
]


class CheckLayers(unittest.TestCase):
    def test_cases(self):
        for name, files, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for relative, text in {**BASE_TREE, **files}.items():
                    path = pathlib.Path(root, "src", relative)
                    path.parent.mkdir(parents=True, exist_ok=True)
                    path.write_text(text + "\n", encoding="utf-8")
                run = subprocess.run([sys.executable, str(SCRIPT)], cwd=root,
                                     capture_output=True, text=True, check=False)
                self.assertEqual(run.stdout.splitlines(), expected, name)
                self.assertEqual(run.returncode, 1 if expected else 0, name)


if __name__ == "__main__":
    unittest.main()
