#!/usr/bin/env python3
"""Runs check_includes.py on small fixture trees with planted includes, right and wrong, and a small map
(docs/ARCHITECTURE.md) that names their services headers and race/'s rooms in order."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402

CHECKER = check_includes.__file__

# (file, included header, expected rule text or None when the include is allowed)
CASES = [
    ("engine/Camera.cpp", "race/RaceServices.h", None),
    ("engine/Camera.cpp", "race/Car.h", "engine may include platform, engine; race only through race/RaceServices.h"),
    ("engine/scenery/Level.cpp", "engine/GameFile.h", None),
    ("engine/shell/Shell.cpp", "player/QUIMPlayer.h", "engine includes no player header, services headers included"),
    ("engine/Sky.cpp", "QUIMCommon/NVQ/CF_Project.h",
     "engine may include platform, engine; QUIMCommon only through no services header"),
    ("QUIMCommon/NVQ/CF_Script.cpp", "player/QUIMPlayer.h", None),
    ("QUIMCommon/NVQ/CF_Script.cpp", "engine/GameFile.h",
     "QUIMCommon may include platform, QUIMCommon; engine only through engine/EngineServices.h or engine/scenery/MenuCarViewer.h"),
    ("platform/Files.cpp", "platform/Files.h", None),
    ("platform/Files.cpp", "race/RaceServices.h", "platform includes nothing of the game"),
    ("race/Car.cpp", "QUIMCommon/NVQ/CF_Project.h", None),
    ("race/Car.cpp", "player/Viewer.h", "race includes no player header, services headers included"),
    ("race/frame/RaceEvents.cpp", "player/QUIMPlayer.h", "race includes no player header, services headers included"),
    ("race/frame/RaceEvents.cpp", "race/FrontEnd.h", None),
    ("player/Viewer.cpp", "app/WinMain.h",
     "player may include platform, engine, QUIMCommon, race, player; app only through no services header"),
    ("app/main.cpp", "player/Viewer.h", None),
    ("engine/Relative.cpp", "GameFile.h", "includes must name a game folder from the repository root"),
    ("engine/Tooling.cpp", "tools/formats/VdrWriter.h", "includes must name a game folder from the repository root"),
    ("tests/engine/CameraTest.cpp", "app/WinMain.h", None),
    ("tools/commands/RaceCommand.cpp", "race/frame/RaceFrame.h", None),
    ("tools/commands/RaceCommand.cpp", "demo/generators/DemoContent.h", None),
    ("demo/generators/DemoBuild.cpp", "tools/formats/VdrWriter.h", None),
    ("tools/harness/ToolWindow.cpp", "app/WinMain.h",
     "tools may include every game folder but app (the program entry)"),
    ("demo/generators/DemoBuild.cpp", "ToolArgs.h", "includes must name a folder from the repository root"),
    # race/'s rooms: down and within a level allowed, up refused, a file of race/ itself placed by pattern.
    ("race/frame/RaceFrame.cpp", "race/state/RaceState.h", None),
    ("race/car/CarFiles.cpp", "race/physics/CarPhysics.h", None),
    ("race/physics/Step.cpp", "race/car/CarFiles.h", None),
    ("race/GameOptions.cpp", "race/audio/Music.h", None),
    ("race/GameMain.cpp", "race/frame/RaceFrame.h", None),
    ("race/state/RaceState.cpp", "race/frame/RaceFrame.h",
     "race room state/ includes the higher room frame/; race rooms, lowest first: state/, FrontEnd.h < audio/ < "
     "GameOptions* < car/, physics/ < frame/ < GameMain*, RaceServices.h"),
    ("race/audio/Music.cpp", "race/GameOptions.h", "race room audio/ includes the higher room GameOptions*"),
    ("race/car/CarFiles.cpp", "race/RaceServices.h", "race room car/ includes the higher room RaceServices.h"),
    ("race/lost/Lost.cpp", "race/state/RaceState.h",
     "the including file is in no race room of docs/ARCHITECTURE.md (state/, FrontEnd.h <"),
    ("race/frame/RaceFrame.cpp", "race/Stray.h", "race/Stray.h is in no race room of docs/ARCHITECTURE.md (state/, FrontEnd.h <"),
]


# The fixture trees' map: the services-header table among other text and tables, as the real map holds it.
MAP = """# Map

| folder | may include |
|---|---|
| `engine/` | `platform/` |

## Services headers

| services header | what it offers |
|---|---|
| `engine/EngineServices.h` | the device |
| `engine/scenery/MenuCarViewer.h` | the car viewer |
| `race/RaceServices.h` | the race |
| `player/QUIMPlayer.h` | `g_Player` |

Text after the table: `race/frame/RaceFrame.h` is no services header.

## The rooms of race/

| race room | what it holds |
|---|---|
| `state/`, `FrontEnd.h` | the shared state; what the race uses of the player |
| `audio/` | sound |
| `GameOptions*` | the options (a pattern) |
| `car/`, `physics/` | the cars, one level |
| `frame/` | the race frame |
| `GameMain*`, `RaceServices.h` | the top |

Text after the table: `input/` is no room.
"""

# A map's race-room table alone, for maps that test the services-header table.
ROOMS = MAP[MAP.index("## The rooms of race/"):]


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(text)


def plant(root, path, header):
    # The include sits on line 3, below a comment and a system include that the checker ignores.
    write(root, path, '// fixture\n#include <vector>\n#include "%s"\n' % header)
    if not os.path.exists(os.path.join(root, "docs", "ARCHITECTURE.md")):
        write(root, "docs/ARCHITECTURE.md", MAP)


def run(root):
    done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
    return done.returncode, done.stdout


class IncludeCheck(unittest.TestCase):
    def test_each_case_alone(self):
        for path, header, rule in CASES:
            with self.subTest(path=path, header=header), tempfile.TemporaryDirectory() as root:
                plant(root, path, header)
                faults = check_includes.check_tree(root)
                if rule is None:
                    self.assertEqual(faults, [])
                else:
                    self.assertEqual(len(faults), 1, faults)
                    self.assertEqual(faults[0][:3], (path, 3, header))
                    self.assertIn(rule, faults[0][3])

    def test_every_fault_of_a_tree_is_named(self):
        # The command line over one tree holding every case: a line per wrong include, naming the file, the
        # line and the rule broken, and a failing exit status.
        with tempfile.TemporaryDirectory() as root:
            for n, (path, header, _) in enumerate(CASES):
                plant(root, path.replace(".cpp", "_%d.cpp" % n), header)
            status, out = run(root)
            self.assertEqual(status, 1, out)
            wrong = [(n, c) for n, c in enumerate(CASES) if c[2]]
            for n, (path, header, rule) in wrong:
                line = '%s:3: includes "%s": %s' % (path.replace(".cpp", "_%d.cpp" % n), header, rule)
                self.assertIn(line, out)
            self.assertEqual(len(out.splitlines()), len(wrong) + 1, out)
            self.assertIn("%d include(s) against the folder order" % len(wrong), out)

    def test_a_clean_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            for n, (path, header, rule) in enumerate(CASES):
                if rule is None:
                    plant(root, path.replace(".cpp", "_%d.cpp" % n), header)
            self.assertEqual(run(root), (0, "includes follow the folder order\n"))

    def test_a_tree_without_platform_is_refused(self):
        with tempfile.TemporaryDirectory() as root:
            self.assertEqual(run(root)[0], 2)

    def test_the_services_headers_come_from_the_map(self):
        # (the map's services-header rows, the include from engine/Camera.cpp, expected rule or None)
        cases = [
            ("| `race/RaceServices.h` | |", "race/RaceServices.h", None),
            ("| `race/RaceServices.h` | |", "QUIMCommon/NVQ/CF_Project.h",
             "QUIMCommon only through no services header"),
            ("| `race/frame/RaceFrame.h`, `race/RaceServices.h` | two in a row |", "race/frame/RaceFrame.h", None),
            ("| `player/QUIMPlayer.h` | not `race/RaceServices.h` |", "race/RaceServices.h",
             "race only through no services header"),
        ]
        for rows, header, rule in cases:
            with self.subTest(rows=rows, header=header), tempfile.TemporaryDirectory() as root:
                write(root, "docs/ARCHITECTURE.md",
                      "| services header | offers |\n|---|---|\n%s\n\nText.\n\n%s" % (rows, ROOMS))
                plant(root, "engine/Camera.cpp", header)
                faults = check_includes.check_tree(root)
                if rule is None:
                    self.assertEqual(faults, [])
                else:
                    self.assertEqual(len(faults), 1, faults)
                    self.assertIn(rule, faults[0][3])
        with tempfile.TemporaryDirectory() as root:
            write(root, "docs/ARCHITECTURE.md", MAP)
            self.assertEqual(check_includes.read_services_headers(root),
                             {"engine/EngineServices.h", "engine/scenery/MenuCarViewer.h", "race/RaceServices.h",
                              "player/QUIMPlayer.h"})

    def test_the_race_rooms_come_from_the_map(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, "docs/ARCHITECTURE.md", MAP)
            self.assertEqual(check_includes.read_race_rooms(root),
                             [["state/", "FrontEnd.h"], ["audio/"], ["GameOptions*"], ["car/", "physics/"], ["frame/"],
                              ["GameMain*", "RaceServices.h"]])
        # The same include, right or wrong by the order the map gives.
        for order, rule in [("| `frame/` |\n| `state/` |", None),
                            ("| `state/` |\n| `frame/` |", "race room state/ includes the higher room frame/")]:
            with self.subTest(order=order), tempfile.TemporaryDirectory() as root:
                services = "| services header |\n|---|\n| `race/RaceServices.h` |\n\n"
                write(root, "docs/ARCHITECTURE.md", services + "| race room |\n|---|\n%s\n" % order)
                plant(root, "race/state/RaceState.cpp", "race/frame/RaceFrame.h")
                faults = check_includes.check_tree(root)
                if rule is None:
                    self.assertEqual(faults, [])
                else:
                    self.assertEqual(len(faults), 1, faults)
                    self.assertIn(rule, faults[0][3])

    def test_a_missing_map_or_table_is_refused(self):
        # (the map's text or None for no map, what the message on standard error says)
        cases = [
            (None, "docs/ARCHITECTURE.md cannot be read"),
            ("# Map\n\n| folder | may include |\n|---|---|\n| `race/RaceServices.h` | |\n\n" + ROOMS,
             'docs/ARCHITECTURE.md has no table of services headers (a table whose first column is headed '
             '"services header")'),
            ("# Map\n\n| services header | offers |\n|---|---|\n| none yet | |\n\n" + ROOMS,
             "docs/ARCHITECTURE.md:3: the table of services headers names no header"),
            ("# Map\n\n| services header | offers |\n|---|---|\n| `race/RaceServices.h` | |\n",
             'docs/ARCHITECTURE.md has no table of race rooms (a table whose first column is headed "race room")'),
            ("| services header |\n|---|\n| `race/RaceServices.h` |\n\n| race room |\n|---|\n| none yet |\n",
             "docs/ARCHITECTURE.md:5: the table of race rooms names no room"),
        ]
        for text, message in cases:
            with self.subTest(message=message), tempfile.TemporaryDirectory() as root:
                plant(root, "platform/Files.cpp", "platform/Files.h")
                os.remove(os.path.join(root, "docs", "ARCHITECTURE.md"))
                if text is not None:
                    write(root, "docs/ARCHITECTURE.md", text)
                done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
                self.assertEqual(done.returncode, 2, done.stdout)
                self.assertEqual(done.stdout, "")
                self.assertIn("check_includes: " + message, done.stderr)


if __name__ == "__main__":
    unittest.main()
