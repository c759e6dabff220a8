#!/usr/bin/env python3
"""tools/escape-new-room on a copy of the demo: a new room that escape-check passes and that the
headless game walks into and out of, a second room beyond the first, and the refusals, which
write nothing.

Usage: escape_new_room_test.py BUILD_DIR (where escape, escape-check, escape-scenebuild and
escape-artgen are built)."""
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, "tools", "escape-new-room", "escape-new-room")
BUILD = None
ENV = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")


def tree_hash(folder):
    h = hashlib.sha256()
    for base, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            if name == ".merge.lock":
                continue
            path = os.path.join(base, name)
            h.update(os.path.relpath(path, folder).encode())
            with open(path, "rb") as f:
                h.update(f.read())
    return h.hexdigest()


class EscapeNewRoomTest(unittest.TestCase):
    # One copy of the demo for the whole class (copying and drawing it is the slow part): the
    # tests run in their numbered order, the second building on the room the first made.
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.content = os.path.join(cls.tmp.name, "content")
        shutil.copytree(os.path.join(ROOT, "content"), cls.content)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def new_room(self, *args, content=None):
        return subprocess.run([sys.executable, TOOL, *args, "--content", content or self.content, "--tools", BUILD],
                              capture_output=True, text=True, env=ENV)

    def read(self, rel):
        with open(os.path.join(self.content, rel), encoding="utf-8") as f:
            return f.read()

    def check(self):
        run = subprocess.run([os.path.join(BUILD, "escape-check"), self.content], capture_output=True, text=True, env=ENV)
        return run.returncode, (run.stdout + run.stderr).splitlines()

    def play(self, name, script):
        folder = os.path.join(self.tmp.name, name)
        os.makedirs(folder)
        path = os.path.join(folder, "walk.script")
        with open(path, "w") as f:
            f.write(script)
        data, shots = os.path.join(folder, "data"), os.path.join(folder, "shots")
        run = subprocess.run([os.path.join(BUILD, "escape"), "--headless", "--content", self.content, "--data-dir", data,
                              "--script", path, "--screenshot-dir", shots], capture_output=True, text=True, env=ENV)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        with open(os.path.join(data, "PlayerData.xml"), encoding="utf-8") as f:
            return f.read(), shots, run.stdout + run.stderr

    def test_1_a_new_room_is_built_checked_and_walked_into_and_back(self):
        library_before = self.read("Layouts/Scene3.json")
        run = self.new_room("Scene7", "--title", "Wine cellar", "--from", "Scene3")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("added the door Library_Door_WineCellar to Layouts/Scene3.json", run.stdout)
        self.assertIn("built Resources/XmlData/Scene7.xml", run.stdout)
        self.assertTrue(os.path.getsize(os.path.join(self.content, "Resources", "BG", "BG_Scene7.png")) > 0)

        # The room the door went into keeps everything it had; the door is one more object.
        before, after = json.loads(library_before), json.loads(self.read("Layouts/Scene3.json"))
        items_after = after["objects"][0]["children"][1]["children"]
        self.assertEqual(items_after[:-1], before["objects"][0]["children"][1]["children"])
        self.assertEqual(items_after[-1]["set"]["ToGameScene"], {"_toGameScene": "Scene7"})

        # Texts: English is the title, the other tables lack it until translated.
        en = json.loads(self.read("Resources/localized_texts_en.txt"))
        self.assertEqual(en["map_Scene7"], "Wine cellar")
        self.assertNotIn("map_Scene7", json.loads(self.read("Resources/localized_texts_fr.txt")))
        rc, lines = self.check()
        self.assertEqual(rc, 0, lines)
        self.assertTrue(lines[-1].endswith(" files checked, 0 faults, 3 warnings"), lines)
        # The room's name and the hotspot names of its two doors wait for translation.
        for text_id in ("map_Scene7", "hotspot_Library_Door_WineCellar", "hotspot_WineCellar_Back_Library"):
            self.assertIn(f"warning: localized_texts: text id '{text_id}' is missing in every language but English "
                          "(English is shown)", lines)

        player, shots, log = self.play("walk7", "#! start --room Scene3\nwait 1\ntap Library_Door_WineCellar\nwait 2\n"
                                                "screenshot wine_cellar\nmark in_the_new_room\ntap WineCellar_Back_Library\n"
                                                "wait 2\nscreenshot library_again\n")
        self.assertIn('previousScene="Scene7"', player, "walked into the new room")
        self.assertIn('currentScene="Scene3"', player, "and back")
        self.assertIn("<openedScene>Scene7</openedScene>", player, "the new room is opened on the map")
        self.assertNotIn("[error]", log)
        for shot in ("wine_cellar.png", "library_again.png"):
            self.assertTrue(os.path.getsize(os.path.join(shots, shot)) > 0, shot)

    def test_2_a_room_beyond_the_new_one(self):
        # The new room's own layout is laid out by hand: the next door goes in as one more line.
        before = self.read("Layouts/Scene7.json")
        run = self.new_room("Scene8", "--title", "Ice house", "--from", "Scene7")
        self.assertEqual(run.returncode, 0, run.stderr)
        after = self.read("Layouts/Scene7.json")
        self.assertEqual(len(after.splitlines()), len(before.splitlines()) + 1)
        self.assertTrue(set(before.splitlines()[:-1]) <= set(after.splitlines()), "no line of the room is rewritten")
        rc, lines = self.check()
        self.assertEqual(rc, 0, lines)
        player, _, _ = self.play("walk8", "#! start --room Scene7\nwait 1\ntap WineCellar_Door_IceHouse\nwait 2\n"
                                          "screenshot ice_house\ntap IceHouse_Back_WineCellar\nwait 2\n")
        self.assertIn('previousScene="Scene8"', player)
        self.assertIn('currentScene="Scene7"', player)
        gameplay = json.loads(self.read("Scenes/Gameplay.json"))
        text = json.dumps(gameplay)
        self.assertIn('"_sceneId": "Scene8"', text)

    def test_3_refusals_say_why_and_write_nothing(self):
        broken = os.path.join(self.content, "Layouts", "Scene98.json")
        with open(broken, "w") as f:
            f.write('{ "name": "Scene98", "objects": [ ')
        self.addCleanup(os.remove, broken)
        before = tree_hash(self.content)
        cases = [
            (["Scene3", "--title", "Library", "--from", "Scene1"], "Scene3 exists already (Layouts/Scene3.json); the first free name is"),
            (["Scene9", "--title", "Attic", "--from", "Scene99"], "unknown room 'Scene99' (no Layouts/Scene99.json); the rooms are Scene1, Scene2"),
            (["Scene9", "--title", "Attic", "--from", "scene3"], "did you mean 'Scene3'?"),
            (["Attic", "--title", "Attic", "--from", "Scene1"], "'Attic' is not a room name: a room is named Scene and a number"),
            (["Scene09", "--title", "Attic", "--from", "Scene1"], "'Scene09' is not a room name: a room is named Scene and a number, like Scene7 (did you mean 'Scene9'?)"),
            (["Scene9", "--title", "Attic", "--from", "Scene98"], "Layouts/Scene98.json is not valid JSON"),
            (["Scene9", "--title", 'The "attic"', "--from", "Scene1"], "which the text tables cannot hold"),
            (["Scene9", "--title", "  ", "--from", "Scene1"], "the room needs a title"),
            (["Scene9", "--title", "The attic above the old servants' wing", "--from", "Scene1"], "is too long for the room's title place"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                run = self.new_room(*args)
                self.assertEqual(run.returncode, 1, run.stdout)
                self.assertIn(message, run.stderr)
                self.assertTrue(run.stderr.rstrip().endswith("nothing was written"), run.stderr)
                self.assertEqual(run.stdout, "")
        self.assertEqual(tree_hash(self.content), before, "a refusal changed the content")


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()
