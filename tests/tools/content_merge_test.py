#!/usr/bin/env python3
"""scripts/content-merge.py on a small content folder: what it merges and what it says."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "scripts", "content-merge.py")
LANGS = ["en", "fr", "de", "es", "it", "pt", "nl", "sv", "da", "ru", "jp", "ch"]


class ContentMergeTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.content = self.tmp.name
        os.makedirs(os.path.join(self.content, "Resources"))
        os.makedirs(os.path.join(self.content, "art"))
        for lang in LANGS:
            self.write_table(lang, {"Key_Brass": "Brass key " + lang})
        with open(os.path.join(self.content, "art", "manifest.json"), "w") as f:
            json.dump({"sheets": [{"path": "Sheets/Items", "sprites": [{"name": "Key_Brass", "size": [4, 4]}]}]}, f)

    def tearDown(self):
        self.tmp.cleanup()

    def write_table(self, lang, table):
        with open(os.path.join(self.content, "Resources", f"localized_texts_{lang}.txt"), "w", encoding="utf-8") as f:
            json.dump(table, f)

    def table(self, lang):
        with open(os.path.join(self.content, "Resources", f"localized_texts_{lang}.txt"), encoding="utf-8") as f:
            return json.load(f)

    def merge(self, fragment):
        path = os.path.join(self.content, "fragment.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(fragment, f)
        run = subprocess.run([sys.executable, SCRIPT, path, "--content", self.content], capture_output=True, text=True)
        return run.returncode, run.stdout.splitlines()

    def test_says_what_it_added_replaced_and_what_is_still_missing(self):
        rc, lines = self.merge({
            "texts": {"Key_Iron": {"en": "Iron key", "fr": "Clé de fer"}, "Key_Brass": {"de": "Messingschlüssel"}},
            "sprites": [{"name": "Key_Iron", "size": [4, 4]}, {"name": "Key_Brass", "size": [8, 8]}]})
        self.assertEqual(rc, 0, lines)
        self.assertEqual(lines, [
            "added text 'Key_Iron' in en, fr",
            "note: text 'Key_Iron' has no de, es, it, pt, nl, sv, da, ru, jp, ch yet (English is shown there)",
            "replaced text 'Key_Brass' in de",
            "added sprite 'Key_Iron' to Sheets/Items",
            "replaced sprite 'Key_Brass' in Sheets/Items",
            "run `make art` to draw the new pictures and sounds",
        ])
        self.assertEqual(self.table("fr")["Key_Iron"], "Clé de fer")
        self.assertNotIn("Key_Iron", self.table("de"))
        self.assertEqual(self.table("de")["Key_Brass"], "Messingschlüssel")
        self.assertEqual(self.table("en")["Key_Brass"], "Brass key en")

    def test_sounds_go_to_their_own_source_file_and_leave_the_art_manifest_alone(self):
        creak = {"path": "Sounds/FX/creak", "seconds": 1, "layers": [{"type": "noise"}]}
        rc, lines = self.merge({"sounds": [creak]})
        self.assertEqual(rc, 0, lines)
        rc, lines = self.merge({"sounds": [dict(creak, seconds=2), {"path": "Sounds/FX/tap", "seconds": 0.1, "layers": []}]})
        self.assertEqual(lines, ["added sound 'Sounds/FX/tap' to art/sounds.json",
                                 "replaced sound 'Sounds/FX/creak' in art/sounds.json",
                                 "run `make art` to draw the new pictures and sounds"])
        with open(os.path.join(self.content, "art", "sounds.json"), encoding="utf-8") as f:
            effects = json.load(f)["effects"]
        self.assertEqual([(e["path"], e["seconds"]) for e in effects], [("Sounds/FX/creak", 2), ("Sounds/FX/tap", 0.1)])
        with open(os.path.join(self.content, "art", "manifest.json"), encoding="utf-8") as f:
            self.assertNotIn("sounds", json.load(f))

    def test_a_text_without_english_is_warned_of(self):
        rc, lines = self.merge({"texts": {"Note": {"fr": "Note"}}})
        self.assertEqual(rc, 0)
        self.assertIn("warning: text 'Note' has no English text (English is every language's fall-back)", lines)

    def test_an_empty_fragment_is_refused(self):
        rc, lines = self.merge({"txets": {}})
        self.assertEqual(rc, 1)
        self.assertTrue(lines and lines[0].endswith("nothing to merge (no texts, sprites, images, sheets or sounds)"), lines)


if __name__ == "__main__":
    unittest.main()
