#!/usr/bin/env python3
"""Follows the README's author's guide on a copy of the demo, so that it cannot go stale.

The guide marks its steps: `<!-- guide:run -->` before a ```sh block that is run as it stands
(from a folder holding the copy as `content/` and the repo's `scripts/`); `<!-- guide:append FILE
OBJECT WHERE -->` before a ```json list that the author adds by hand (WHERE is `children`, or
`Component.field` for a list field of a component of that object), which this test adds the same
way; `<!-- guide:setup -->` (building the tools: this test uses the programs of its build) and
`<!-- guide:slow -->` (the solver on the whole demo, which has tests of its own) are not run.

Usage: author_guide_test.py BUILD_DIR"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = None
STEP = re.compile(r"<!-- guide:(\w+)([^>]*)-->\s*```(\w+)\n(.*?)```", re.S)


def guide_steps(readme):
    section = readme[readme.index("## Author's guide"):]
    return [(kind, args.split(), lang, body) for kind, args, lang, body in STEP.findall(section)]


def find_object(objects, path):
    parts = path.split("/")
    for o in objects:
        if o.get("name") == parts[0]:
            return o if len(parts) == 1 else find_object(o.get("children", []), "/".join(parts[1:]))
    return None


def append(folder, file, path, where, values):
    full = os.path.join(folder, file)
    with open(full, encoding="utf-8") as f:
        data = json.load(f)
    target = find_object(data["objects"], path)
    assert target is not None, f"{file} has no object {path}"
    if where == "children":
        target.setdefault("children", []).extend(values)
    else:
        component, field = where.split(".")
        comp = next(c for c in target["components"] if c["type"] == component)
        comp[field].extend(values)
    with open(full, "w", encoding="utf-8") as f:
        f.write(json.dumps(data, indent=1, ensure_ascii=False) + "\n")


class AuthorGuideTest(unittest.TestCase):
    def test_the_guide_leads_to_a_playable_room(self):
        with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
            steps = guide_steps(f.read())
        kinds = [k for k, *_ in steps]
        self.assertIn("run", kinds)
        self.assertIn("append", kinds)
        with tempfile.TemporaryDirectory() as tmp:
            shutil.copytree(os.path.join(ROOT, "content"), os.path.join(tmp, "content"))
            shutil.copytree(os.path.join(ROOT, "scripts"), os.path.join(tmp, "scripts"))
            env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
                       PATH=os.pathsep.join([BUILD, os.path.join(ROOT, "tools", "escape-new-room"),
                                             os.path.join(ROOT, "tools", "escape-chart"), os.environ.get("PATH", "")]))
            outputs = []
            for n, (kind, args, lang, body) in enumerate(steps, 1):
                with self.subTest(step=n, kind=kind):
                    if kind == "run":
                        self.assertEqual(lang, "sh")
                        run = subprocess.run(["bash", "-euo", "pipefail", "-c", body], cwd=tmp, env=env,
                                             capture_output=True, text=True)
                        outputs.append(run.stdout)
                        self.assertEqual(run.returncode, 0, f"step {n}:\n{body}\n{run.stdout}\n{run.stderr}")
                    elif kind == "append":
                        self.assertEqual(lang, "json")
                        file, path, where = args
                        append(tmp, file, path, where, json.loads(body))
                    else:
                        self.assertIn(kind, ("setup", "slow"), f"unknown guide step '{kind}'")
            everything = "\n".join(outputs)
            self.assertRegex(everything, r" files checked, 0 faults, \d+ warnings", "escape-check ran clean")
            self.assertIn("the jar is in the bar", everything)
            self.assertIn("the hint is done", everything)
            for shot in ("pantry.png", "cupboard_open.png"):
                self.assertTrue(os.path.getsize(os.path.join(tmp, "pantry-shots", shot)) > 0, shot)
            if os.environ.get("ESCAPE_SHOTS_DIR"):
                shutil.copytree(os.path.join(tmp, "pantry-shots"), os.environ["ESCAPE_SHOTS_DIR"], dirs_exist_ok=True)


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()
