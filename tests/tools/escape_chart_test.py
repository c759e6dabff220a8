#!/usr/bin/env python3
"""tools/escape-chart on the demo (both charts drawn, the rope needed at the well, the doors on the
map) and on a folder with a broken scene file (refused with the file named)."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, "tools", "escape-chart", "escape-chart")


class EscapeChartTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.tmp.cleanup()

    def chart(self, content):
        out = os.path.join(self.tmp.name, "out")
        run = subprocess.run([sys.executable, TOOL, content, "--out", out], capture_output=True, text=True)
        return run, out

    def test_the_demo_chart_shows_needs_gives_and_doors(self):
        run, out = self.chart(os.path.join(ROOT, "content"))
        self.assertEqual(run.returncode, 0, run.stderr)
        for name in ("puzzles", "rooms"):
            for ext in ("dot", "svg", "png"):
                self.assertTrue(os.path.getsize(os.path.join(out, f"{name}.{ext}")) > 0, f"{name}.{ext}")
        with open(os.path.join(out, "puzzles.dot"), encoding="utf-8") as f:
            puzzles = f.read()
        self.assertIn('"item|Rope" -> "Scene2|Garden_Well" [label="needed by"', puzzles)
        self.assertIn('"Scene4|Cellar_Rope" -> "item|Rope" [label="gives"', puzzles)
        self.assertIn('"Scene1|Hall_Lock_Garden" -> "Scene1|Hall_Door_Garden" [label="opens"', puzzles)
        with open(os.path.join(out, "rooms.dot"), encoding="utf-8") as f:
            rooms = f.read()
        self.assertIn('"Scene1" -> "Scene2" [label="Hall_Door_Garden", style=dashed];', rooms, "a locked door")
        self.assertIn('"Scene3" -> "Scene4" [label="Library_Door_Cellar"];', rooms)

    def test_a_broken_scene_file_is_named(self):
        content = os.path.join(self.tmp.name, "content")
        os.makedirs(os.path.join(content, "Resources", "XmlData"))
        with open(os.path.join(content, "Resources", "XmlData", "Scene1.xml"), "w") as f:
            f.write("<SceneDataPersister><SceneName>Scene1</SceneName>")
        run, _ = self.chart(content)
        self.assertEqual(run.returncode, 1)
        self.assertTrue(run.stderr.startswith("escape-chart: XmlData/Scene1.xml: "), run.stderr)


if __name__ == "__main__":
    if not shutil.which("dot"):
        print("escape_chart_test: Graphviz's dot is missing (scripts/install-deps.sh installs it)")
        sys.exit(1)
    unittest.main()
