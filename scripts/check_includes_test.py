#!/usr/bin/env python3
"""Runs check_includes.py on small fixture trees with planted includes, right and wrong."""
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
    ("engine/shell/Shell.cpp", "player/QUIMPlayer.h", None),
    ("engine/Sky.cpp", "QUIMCommon/NVQ/CF_Project.h",
     "engine may include platform, engine; QUIMCommon only through no services header"),
    ("QUIMCommon/NVQ/CF_Script.cpp", "player/QUIMPlayer.h", None),
    ("QUIMCommon/NVQ/CF_Script.cpp", "engine/GameFile.h",
     "QUIMCommon may include platform, QUIMCommon; engine only through engine/EngineServices.h or engine/scenery/MenuCarViewer.h"),
    ("platform/Files.cpp", "platform/Files.h", None),
    ("platform/Files.cpp", "race/RaceServices.h", "platform includes nothing of the game"),
    ("race/Car.cpp", "QUIMCommon/NVQ/CF_Project.h", None),
    ("race/Car.cpp", "player/Viewer.h",
     "race may include platform, engine, QUIMCommon, race; player only through player/QUIMPlayer.h"),
    ("player/Viewer.cpp", "app/WinMain.h",
     "player may include platform, engine, QUIMCommon, race, player; app only through no services header"),
    ("app/main.cpp", "player/Viewer.h", None),
    ("engine/Relative.cpp", "GameFile.h", "includes must name a game folder from the repository root"),
    ("engine/Tooling.cpp", "tools/formats/VdrWriter.h", "includes must name a game folder from the repository root"),
    ("tests/engine/CameraTest.cpp", "app/WinMain.h", None),
]


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(text)


def plant(root, path, header):
    # The include sits on line 3, below a comment and a system include that the checker ignores.
    write(root, path, '// fixture\n#include <vector>\n#include "%s"\n' % header)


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


if __name__ == "__main__":
    unittest.main()
