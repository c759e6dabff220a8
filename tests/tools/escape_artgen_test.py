#!/usr/bin/env python3
"""escape-artgen on a small manifest: SVG sources drawn at the entry's size, sheets padded and
written again at 2x, the same files from a second run, and --check telling art that no longer
matches its sources from art that does. Usage: escape_artgen_test.py ESCAPE_ARTGEN"""
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

TOOL = None

RED_SVG = ('<svg xmlns="http://www.w3.org/2000/svg" width="10" height="5" viewBox="0 0 10 5">'
           '<rect width="10" height="5" fill="#ff0000"/></svg>')
ROOM_SVG = ('<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30" viewBox="0 0 40 30">'
            '<rect width="40" height="30" fill="#204060"/><rect x="20" width="20" height="30" fill="#ffffff"/></svg>')


def read_png(path):
    """RGBA rows of an 8-bit RGBA PNG (what the tool writes before optipng)."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 6), "expected 8-bit RGBA"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, lambda x, y: tuple(rows[y][x * 4:x * 4 + 4])


class EscapeArtgenTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.art = os.path.join(self.tmp.name, "art")
        self.out = os.path.join(self.tmp.name, "Resources")
        os.makedirs(os.path.join(self.art, "svg", "BG"))
        os.makedirs(os.path.join(self.art, "svg", "Items"))
        self.write("svg/BG/Room.svg", ROOM_SVG)
        self.write("svg/Items/Red.svg", RED_SVG)
        self.manifest = {
            "images": [{"path": "BG/BG_Room", "size": [40, 30], "svg": "svg/BG/Room.svg"},
                       {"path": "BG/BG_Plain", "size": [64, 48], "top": "4A3B32FF", "bottom": "2A211CFF",
                        "shapes": [{"kind": "rect", "rect": [0, 36, 64, 12], "color": "5C4636FF"},
                                   {"kind": "frame", "rect": [10, 8, 20, 26], "color": "B08A4AFF"}]}],
            "sheets": [{"path": "Sheets/Items", "sprites": [
                {"name": "red", "size": [10, 5], "svg": "svg/Items/Red.svg"},
                {"name": "plain", "size": [4, 4], "shapes": [{"kind": "rect", "rect": [0, 0, 4, 4], "color": "FFFFFFFF"}]},
                {"name": "coin", "size": [12, 12], "shapes": [{"kind": "ellipse", "rect": [0, 0, 12, 12], "color": "E2BE62FF"}]},
                {"name": "tall", "size": [6, 20], "shapes": [{"kind": "rect", "rect": [0, 0, 6, 20], "color": "336699FF"},
                                                             {"kind": "ellipse", "rect": [1, 1, 4, 4], "color": "00000000"}]}]}],
            "sounds": []}
        self.save_manifest()

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, rel, text):
        with open(os.path.join(self.art, rel), "w", encoding="utf-8") as f:
            f.write(text)

    def save_manifest(self):
        with open(os.path.join(self.art, "manifest.json"), "w", encoding="utf-8") as f:
            json.dump(self.manifest, f, indent=1)

    def run_tool(self, *args, out=None):
        return subprocess.run([TOOL, *args, os.path.join(self.art, "manifest.json"), out or self.out],
                              capture_output=True, text=True)

    def hashes(self, folder):
        found = {}
        for root, _, files in os.walk(folder):
            for name in files:
                path = os.path.join(root, name)
                with open(path, "rb") as f:
                    found[os.path.relpath(path, folder)] = hashlib.sha256(f.read()).hexdigest()
        return found

    def frames(self, rel):
        with open(os.path.join(self.out, rel), encoding="utf-8") as f:
            return json.load(f)

    def test_svg_is_drawn_at_the_entry_size_and_sheets_are_padded(self):
        run = self.run_tool("--no-optimise")
        self.assertEqual(run.returncode, 0, run.stderr)
        w, h, at = read_png(os.path.join(self.out, "BG", "BG_Room.png"))
        self.assertEqual((w, h), (40, 30))
        self.assertEqual(at(5, 15), (0x20, 0x40, 0x60, 255))
        self.assertEqual(at(35, 15), (255, 255, 255, 255), "the SVG is drawn, not the shapes")
        one, two = self.frames("Sheets/Items.sheet.json"), self.frames("Sheets/Items@2x.sheet.json")
        self.assertNotIn("scale", one)
        self.assertEqual(two["scale"], 2)
        names = ["red", "plain", "coin", "tall"]
        self.assertEqual([f["name"] for f in one["frames"]], names, "manifest order")
        self.assertEqual([f["name"] for f in two["frames"]], names)
        for scale, sheet, png in ((1, one, "Sheets/Items.png"), (2, two, "Sheets/Items@2x.png")):
            width, height, at = read_png(os.path.join(self.out, png))
            sizes = {f["name"]: f["rect"][2:] for f in sheet["frames"]}
            self.assertEqual(sizes, {"red": [10 * scale, 5 * scale], "plain": [4 * scale, 4 * scale], "coin": [12 * scale, 12 * scale],
                                     "tall": [6 * scale, 20 * scale]})
            pad = 2 * scale
            cells = [(x - pad, y - pad, x + w + pad, y + h + pad) for x, y, w, h in (f["rect"] for f in sheet["frames"])]
            for i, a in enumerate(cells):
                self.assertTrue(a[0] >= 0 and a[1] >= 0 and a[2] <= width and a[3] <= height, f"cell {a} on the page")
                for b in cells[i + 1:]:
                    self.assertFalse(a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3], f"cells {a} and {b} overlap")
            # The red swatch's padding repeats its edge, so filtering at the edge stays red.
            x, y, w, h = next(f["rect"] for f in sheet["frames"] if f["name"] == "red")
            for px, py in ((x - pad, y - pad), (x + w + pad - 1, y + h // 2), (x + w // 2, y + h + pad - 1)):
                self.assertEqual(at(px, py), (255, 0, 0, 255), f"padding at {px}, {py} at {scale}x")
            # A swatch of one rect filling its sprite is tinted and stretched by the game: no bevel,
            # outline or shadow may touch it.
            x, y, w, h = next(f["rect"] for f in sheet["frames"] if f["name"] == "plain")
            self.assertEqual({at(px, py) for px in range(x, x + w) for py in range(y, y + h)}, {(255, 255, 255, 255)})
            # The clear ellipse is a hole through the tall sprite.
            x, y, w, h = next(f["rect"] for f in sheet["frames"] if f["name"] == "tall")
            self.assertLess(at(x + 3 * scale, y + 3 * scale)[3], 40, f"hole at {scale}x (only a trace of shadow)")
            self.assertEqual(at(x + 3 * scale, y + 14 * scale)[3], 255)

    def test_two_runs_give_the_same_files_and_check_passes(self):
        first, second = os.path.join(self.tmp.name, "a"), os.path.join(self.tmp.name, "b")
        for out in (first, second):
            run = self.run_tool(out=out)
            self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(self.hashes(first), self.hashes(second))
        self.assertIn("art.hashes", self.hashes(first))
        self.assertIn("Sheets/Items@2x.png", self.hashes(first))
        check = self.run_tool("--check", out=first)
        self.assertEqual(check.returncode, 0, check.stderr)

    def test_a_run_draws_only_what_changed_and_gives_what_a_full_run_gives(self):
        def run(*args):
            done = self.run_tool(*args)
            self.assertEqual(done.returncode, 0, done.stderr)
            return done.stdout

        def fresh():
            """What a run from nothing gives for the sources as they are now."""
            out = os.path.join(self.tmp.name, "fresh")
            shutil.rmtree(out, ignore_errors=True)
            self.assertEqual(self.run_tool(out=out).returncode, 0)
            return self.hashes(out)

        self.assertIn("(3 drawn, 0 unchanged", run())
        self.assertIn("(0 drawn, 3 unchanged", run())
        self.assertEqual(self.hashes(self.out), fresh())
        self.write("svg/Items/Red.svg", RED_SVG.replace("#ff0000", "#00ff00"))
        self.assertIn("(1 drawn, 2 unchanged", run())
        self.assertEqual(self.hashes(self.out), fresh(), "an edited sprite redraws its sheet")
        shutil.copy(os.path.join(self.out, "BG", "BG_Plain.png"), os.path.join(self.out, "BG", "BG_Room.png"))
        self.assertIn("(1 drawn, 2 unchanged", run())
        self.assertEqual(self.hashes(self.out), fresh(), "a file that is not the one drawn is drawn again")
        # Files left unoptimised are not what a full run gives: --check says so and the next run
        # draws them again.
        run("--no-optimise")
        self.assertEqual(self.run_tool("--check").returncode, 1)
        self.assertIn("(3 drawn, 0 unchanged", run())
        self.assertEqual(self.hashes(self.out), fresh())
        self.assertIn("(3 drawn, 0 unchanged", run("--all"))
        with open(os.path.join(self.out, "art.hashes"), "w", encoding="utf-8") as f:
            f.write("not a record\n")
        self.assertIn("(3 drawn, 0 unchanged", run(), "an unreadable record draws everything")
        self.assertEqual(self.hashes(self.out), fresh())

    def test_check_names_art_that_no_longer_matches(self):
        self.assertEqual(self.run_tool().returncode, 0)
        cases = []

        def svg_edited():
            self.write("svg/Items/Red.svg", RED_SVG.replace("#ff0000", "#00ff00"))
            return "Sheets/Items changed since its art was drawn"

        def shape_edited():
            self.manifest["images"][1]["shapes"][1]["color"] = "FF0000FF"
            self.save_manifest()
            return "BG/BG_Plain changed since its art was drawn"

        def png_replaced():
            shutil.copy(os.path.join(self.out, "BG", "BG_Plain.png"), os.path.join(self.out, "BG", "BG_Room.png"))
            return "BG/BG_Room.png is not the file drawn from BG/BG_Room"

        def entry_added():
            self.manifest["images"].append({"path": "BG/BG_New", "size": [8, 8]})
            self.save_manifest()
            return "BG/BG_New has no art drawn yet"

        def entry_removed():
            del self.manifest["images"][0]
            self.save_manifest()
            return "art.hashes lists BG/BG_Room, which the manifest no longer has"

        cases = [svg_edited, shape_edited, png_replaced, entry_added, entry_removed]
        pristine = os.path.join(self.tmp.name, "pristine")
        shutil.copytree(self.tmp.name, pristine, ignore=shutil.ignore_patterns("pristine"))
        for change in cases:
            with self.subTest(change.__name__):
                shutil.rmtree(self.art)
                shutil.rmtree(self.out)
                shutil.copytree(os.path.join(pristine, "art"), self.art)
                shutil.copytree(os.path.join(pristine, "Resources"), self.out)
                with open(os.path.join(self.art, "manifest.json"), encoding="utf-8") as f:
                    self.manifest = json.load(f)
                expected = change()
                check = self.run_tool("--check")
                self.assertEqual(check.returncode, 1, check.stdout)
                self.assertIn(expected, check.stderr)

    def test_svg_with_words_or_outside_references_is_refused(self):
        for name, body, expected in (
                ("text", '<text x="1" y="4">Key</text>', "has a <text> element"),
                ("image", '<image href="photo.png" width="4" height="4"/>', 'refers to "photo.png"'),
                ("xlink", '<image xlink:href="file:///etc/passwd" width="4" height="4"/>', 'refers to "file:///etc/passwd"'),
                ("style", '<rect width="4" height="4" style="fill:url(other.svg#g)"/>', 'refers to "other.svg#g"')):
            with self.subTest(name):
                self.write("svg/Items/Red.svg", RED_SVG.replace("</svg>", body + "</svg>"))
                run = self.run_tool("--no-optimise")
                self.assertEqual(run.returncode, 1)
                self.assertIn("sprite red of Sheets/Items: svg/Items/Red.svg: it " + expected.split(" ", 1)[0], run.stderr)
                self.assertIn(expected, run.stderr)
        self.write("svg/Items/Red.svg", RED_SVG.replace("</svg>", '<rect fill="url(#g)" width="1" height="1"/></svg>'))
        self.assertEqual(self.run_tool("--no-optimise").returncode, 0, "a reference inside the document is fine")


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
