#!/usr/bin/env python3
"""escape-soundgen: the shipped sounds are exactly what their sources make, the loops have no
click at their seam, and faulty sources are refused with a message that names the fault.

Usage: escape_soundgen_test.py PATH/TO/escape-soundgen"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONTENT = os.path.join(ROOT, "content")
SOUNDS = os.path.join(CONTENT, "Resources", "Sounds")
TOOL = None


def decode(ogg, tmp, keep=4410):
    """(frames, heads, tails): the length of an Ogg file and, per channel, its first and last
    `keep` samples as floats."""
    out = os.path.join(tmp, os.path.basename(ogg) + ".wav")
    subprocess.run(["oggdec", "-Q", "-o", out, ogg], check=True)
    with wave.open(out) as w:
        ch, n, raw = w.getnchannels(), w.getnframes(), w.readframes(w.getnframes())
    values = memoryview(raw).cast("h")
    k = min(keep, n)
    heads = [[values[i * ch + c] / 32768 for i in range(k)] for c in range(ch)]
    tails = [[values[i * ch + c] / 32768 for i in range(n - k, n)] for c in range(ch)]
    return n, heads, tails


def seam_click(heads, tails, near=2205):
    """How much larger the step from the last sample to the first is than the largest step
    within `near` frames on either side of the seam. Lossy coding leaves the seam about as
    smooth as its neighbourhood (up to about 1.2); a click stands out many times over."""
    worst = 0.0
    for head, tail in zip(heads, tails):
        around = tail[-near:] + head[:near]
        steps = [abs(around[i] - around[i - 1]) for i in range(1, len(around)) if i != near]
        seam = abs(head[0] - tail[-1])
        worst = max(worst, seam / max(max(steps), 1e-4))
    return worst


class ShippedSoundsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp()
        run = subprocess.run([TOOL, os.path.join(CONTENT, "art", "sounds.json"), cls.tmp],
                             capture_output=True, text=True)
        if run.returncode != 0:
            raise AssertionError(run.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def test_the_shipped_files_are_the_ones_their_sources_make(self):
        made = {os.path.relpath(os.path.join(d, f), os.path.join(self.tmp, "Sounds"))
                for d, _, files in os.walk(os.path.join(self.tmp, "Sounds")) for f in files}
        shipped = {os.path.relpath(os.path.join(d, f), SOUNDS) for d, _, files in os.walk(SOUNDS) for f in files}
        self.assertEqual(sorted(shipped - made), [], "shipped sounds that no source makes")
        self.assertEqual(sorted(made - shipped), [], "sounds not committed (run `make art`)")
        differ = []
        for rel in sorted(made):
            with open(os.path.join(self.tmp, "Sounds", rel), "rb") as a, open(os.path.join(SOUNDS, rel), "rb") as b:
                if a.read() != b.read():
                    differ.append(rel)
        self.assertEqual(differ, [], "shipped sounds that differ from their sources (run `make art`)")

    def test_every_loop_runs_from_its_end_into_its_start_without_a_click(self):
        with open(os.path.join(CONTENT, "art", "sounds.json"), encoding="utf-8") as f:
            sources = json.load(f)
        loops = [e["path"] for e in sources["effects"] if e.get("loop", 0) > 0]
        loops += [m["path"] for m in sources["music"] if m.get("loop")]
        self.assertIn("Sounds/BGM/Qv2_Music", loops)
        self.assertIn("Sounds/BGM/menu_music", loops)
        for path in loops:
            with self.subTest(path):
                _, heads, tails = decode(os.path.join(CONTENT, "Resources", path + ".ogg"), self.tmp)
                self.assertLess(seam_click(heads, tails), 1.5)

    def test_the_intro_ends_where_the_gameplay_loop_begins(self):
        frames, _, intro = decode(os.path.join(SOUNDS, "BGM", "intro_gameplay.ogg"), self.tmp)
        _, loop, _ = decode(os.path.join(SOUNDS, "BGM", "Qv2_Music.ogg"), self.tmp)
        self.assertLess(seam_click(loop, intro), 1.5)
        # Same tempo and bar: the intro is a whole number of the loop's bars (3.2 s at 75 beats a minute).
        self.assertEqual(frames % (44100 * 32 // 10), 0, frames)


class SourceFaultsTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def run_tool(self, doc, *names, music=None):
        os.makedirs(os.path.join(self.tmp, "src", "music"), exist_ok=True)
        for name, song in (music or {}).items():
            with open(os.path.join(self.tmp, "src", "music", name), "w") as f:
                json.dump(song, f)
        src = os.path.join(self.tmp, "src", "sounds.json")
        with open(src, "w") as f:
            json.dump(doc, f)
        out = os.path.join(self.tmp, "out")
        return subprocess.run([TOOL, src, out, *names], capture_output=True, text=True), out

    def test_faulty_sources_are_refused_naming_the_sound_and_the_fault(self):
        song = {"tempo_us": 800000, "tracks": [{"notes": "C4:4 | D4:2 |"}]}
        uneven = {"tempo_us": 800000, "tracks": [{"notes": "C4:4 |"}, {"notes": "C4:4 | D4:4 |"}]}
        cases = [
            ({"effects": [{"path": "Sounds/FX/a", "seconds": 1, "layers": [{"type": "drum"}]}]},
             "Sounds/FX/a: unknown layer type \"drum\""),
            ({"effects": [{"path": "Sounds/FX/a", "layers": []}]}, "Sounds/FX/a: a sound needs \"seconds\" above 0"),
            ({"effects": [{"path": "Sounds/FX/a", "seconds": 1,
                           "layers": [{"type": "noise", "filter": {"type": "notch"}}]}]},
             "unknown filter \"notch\""),
            ({"effects": [], "music": [{"path": "Sounds/BGM/m", "notes": "music/m.json"}]}, "bar 2 has 2.000000 beats, not 4"),
            ({"effects": [], "music": [{"path": "Sounds/BGM/u", "notes": "music/u.json"}]},
             "the tracks of a song differ in length"),
            ({"effects": [], "music": [{"path": "Sounds/BGM/h", "notes": "music/h.json"}]}, "\"H4\" in \"H4:1\" is not a note"),
        ]
        for doc, message in cases:
            with self.subTest(message):
                run, _ = self.run_tool(doc, music={"m.json": song, "u.json": uneven,
                                                   "h.json": {"tracks": [{"notes": "H4:1"}]}})
                self.assertEqual(run.returncode, 1)
                self.assertIn(message, run.stderr)

    def test_named_sounds_only_and_an_ogg_replaces_a_wav_of_the_same_name(self):
        tone = {"seconds": 0.2, "layers": [{"type": "sine", "hz": 440}]}
        doc = {"effects": [dict(tone, path="Sounds/FX/door"), dict(tone, path="Sounds/FX/bell", format="wav")]}
        out = os.path.join(self.tmp, "out", "Sounds", "FX")
        os.makedirs(out)
        with open(os.path.join(out, "door.wav"), "wb") as f:
            f.write(b"an older door")  # the game would find this one first
        run, _ = self.run_tool(doc, "door")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(sorted(os.listdir(out)), ["door.ogg"])
        run, _ = self.run_tool(doc, "bell")
        self.assertEqual(sorted(os.listdir(out)), ["bell.wav", "door.ogg"])
        with wave.open(os.path.join(out, "bell.wav")) as w:
            self.assertEqual((w.getframerate(), w.getnchannels(), w.getnframes()), (22050, 1, 4410))


if __name__ == "__main__":
    TOOL = os.path.abspath(sys.argv.pop(1))
    unittest.main()
