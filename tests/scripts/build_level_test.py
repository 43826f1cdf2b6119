#!/usr/bin/env python3
"""The level tool: every committed scene is what its description builds, and
an impossible piece is refused with its line and why."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOL = sys.argv.pop(1)
ROOT = os.path.dirname(os.path.dirname(TOOL))
LEVELS = os.path.join(ROOT, "content", "levels")
STRINGS = os.path.join(ROOT, "content", "Localization")

HEADER = """scene test-level
level Test
keys level99time level99time_s
stars 1:00 2:00 1:00
"""


def run(*args):
    return subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True)


class BuildLevel(unittest.TestCase):
    def test_committed_scenes_rebuild_byte_for_byte(self):
        levels = sorted(os.path.join(LEVELS, f) for f in os.listdir(LEVELS) if f.endswith(".level"))
        self.assertTrue(levels)
        result = run("--check", *levels)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_impossible_pieces_are_refused_by_name(self):
        cases = [
            ("run 20\ngap 13\n", "bad.level:6: gap 13", "make it a djump"),
            ("run 20\ndjump 31\n", "bad.level:6: djump 31", "wider than a sprint jump with the double jump"),
            ("run 20\ngap 8 drop -2\n", "bad.level:6: gap 8 drop -2", "a jump rises only 1.24"),
            ("run 20\nclimb 6\n", "bad.level:6: climb 6", "2 to 4 above the feet"),
            ("run 20\nvault 2.5\n", "bad.level:6: vault 2.5", "0.5 to 1.8 high"),
            ("run 20\nwallrun right 50\n", "bad.level:6: wallrun right 50", "keep the pit 12 to 36"),
            ("run 20\nwallrun up 20\n", "bad.level:6: wallrun up 20", "left|right"),
            ("run 4\nslide\n", "bad.level:6: slide", "needs 10 units of run"),
            ("gap 8\n", "bad.level:5: gap 8", "run-up"),
            ("run 20\nleap 4\n", "bad.level:6: leap 4", "unknown piece 'leap'"),
            ("run 20\ncheckpoint\nfinish\nrun 4\n", "bad.level:8: run 4", "ended at its finish"),
            ("run 20\nfinish\n", "level", "needs a checkpoint"),
            ("run 20\ncheckpoint\n", "level", "no finish"),
            ("run 20\nwalls 60\n", "bad.level:6: walls 60", "keep the corridor 30 to 56"),
            ("run 20\nwalls 40 rise 5\n", "bad.level:6: walls 40 rise 5", "rises 0 to 4.2"),
            ("run 20\nwalls 40 up 2\n", "bad.level:6: walls 40 up 2", "walls LENGTH [rise R]"),
            ("run 10\nwalls 40\n", "bad.level:6: walls 40", "15 units of run-up"),
            ("run 20\nhang right 30\n", "bad.level:6: hang right 30", "keep the corridor 44 to 62"),
            ("run 20\nhang left 50 drop 6\n", "bad.level:6: hang left 50 drop 6", "1 to 4 lower"),
            ("run 20\nhang up 50\n", "bad.level:6: hang up 50", "left|right"),
            ("run 20\nwallrun left 20\nrun 20\nhang left 50\n", "bad.level:8: hang left 50",
             "the last wall touched was on the left side too"),
            ("run 20\nwalls 40\nrun 20\nwallrun right 20\n", "bad.level:8: wallrun right 20",
             "may end on either wall"),
        ]
        self.assert_refused([(HEADER, route, where, why) for route, where, why in cases])

    def test_dash_gaps_sounds_and_hints_are_checked(self):
        cases = [
            (HEADER, "run 20\ndashgap 20\n", "bad.level:6: dashgap 20", "up to 18"),
            (HEADER, "run 20\ndashgap 10\n", "bad.level:6: dashgap 10", "wider than a sprint jump"),
            (HEADER, "run 20\nslide\nrun 12\ndashgap 15\n", "bad.level:8: dashgap 15",
             "spends the dash charge"),
            (HEADER, "run 20\nsound siren\n", "bad.level:6: sound siren", "no clip 'siren'"),
            (HEADER, "run 20\nsound gust 2\n", "bad.level:6: sound gust 2", "at most 1"),
            (HEADER, "run 20\nhint Run \"Hold {Run}\"\nrun 20\nhint Run \"Again\"\n", "bad.level:8: hint Run",
             "already has a hint 'Run'"),
            (HEADER, "run 20\nhint Wall_Run \"Jump\"\n", "bad.level:6: hint Wall_Run", "letters and digits"),
            (HEADER, "run 20\nhint Run \"Hold {Run to sprint\"\n", "bad.level:6: hint Run", "braces only"),
        ]
        self.assert_refused(cases)

    def test_every_language_holds_each_hint_with_its_controls(self):
        # A copy of the tables, each broken in one way; the intro's scene is
        # the committed one, so only the tables can fail.
        def edit(table, key, text):
            path = os.path.join(tmp, table)
            with open(path, encoding="utf-8") as f:
                lines = f.read().splitlines(keepends=True)
            lines = [line for line in lines if not line.startswith(key + ",")]
            if text is not None:
                lines.append(f"{key},{text}\n")
            with open(path, "w", encoding="utf-8") as f:
                f.write("".join(lines))

        with tempfile.TemporaryDirectory() as tmp:
            shutil.copytree(STRINGS, tmp, dirs_exist_ok=True)
            intro = os.path.join(LEVELS, "intro.level")
            self.assertEqual(run("--check", "--strings", tmp, intro).returncode, 0)
            edit("German.csv", "hint_intro_Jump", None)
            edit("Russian.csv", "hint_intro_Run", "Зажмите {Jump}")
            edit("Korean.csv", "hint_intro_Slide", "{Crouch 눌러")
            edit("French.csv", "hint_intro_Roll", "Roulez")
            edit("English.csv", "hint_intro_Vault", "Vault it")
            result = run("--check", "--strings", tmp, intro)
            self.assertEqual(result.returncode, 1)
            for problem in ["German.csv: hint_intro_Jump has no text (English: \"Press {Jump} to jump over the gap\")",
                            "Russian.csv: hint_intro_Run names {Jump} where the English names {Run}",
                            "Korean.csv: hint_intro_Slide has a brace that is not around a control's name",
                            "French.csv: hint_intro_Roll belongs to no hint of intro.level",
                            "English.csv lacks the hint texts the descriptions hold"]:
                self.assertIn(problem, result.stderr)
            self.assertNotIn("Spanish.csv", result.stderr)

    def assert_refused(self, cases):
        with tempfile.TemporaryDirectory() as tmp:
            for header, route, where, why in cases:
                with self.subTest(route=route):
                    path = os.path.join(tmp, "bad.level")
                    with open(path, "w") as f:
                        f.write(header + route)
                    result = run("--check", path)
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(where, result.stderr)
                    self.assertIn(why, result.stderr)
                    self.assertFalse(os.path.exists(os.path.join(ROOT, "content", "scenes", "test-level.json")))

    def test_a_timed_level_needs_keys_and_stars_together(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "half.level")
            with open(path, "w") as f:
                f.write("scene test-level\nlevel Test\nkeys a b\nrun 20\ncheckpoint\nfinish\n")
            result = run("--check", path)
            self.assertEqual(result.returncode, 1)
            self.assertIn("needs both 'keys' and 'stars'", result.stderr)


if __name__ == "__main__":
    unittest.main()
