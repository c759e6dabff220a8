#!/usr/bin/env python3
"""Save files read and written by the browser build give the desktop's bytes, and back.

The fixtures (fixtures/saves/) are save files the desktop game wrote in play: the data folder after
content/playthrough_1.script, played headless. Each is read and written again by the
save files' tool of both builds (the browser build's runs under node); both copies must be the
fixture byte for byte. Then the numbers' text of both builds over a million floats, and the
refusals when reading, must be the same.
"""
import argparse
import filecmp
import glob
import os
import shutil
import subprocess
import sys


def fail(message):
    print(f"saves test: FAIL: {message}", flush=True)
    sys.exit(1)


def run(cmd):
    r = subprocess.run(cmd, capture_output=True, text=True, timeout=300)
    if r.returncode != 0:
        fail(f"{' '.join(cmd)} exited with {r.returncode}:\n{r.stdout}{r.stderr}")
    return r.stdout


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--desktop-records", required=True)
    ap.add_argument("--desktop-floats", required=True)
    ap.add_argument("--web-tree", required=True)
    ap.add_argument("--fixtures", required=True)
    ap.add_argument("--work", required=True)
    a = ap.parse_args()
    node = shutil.which("node") or shutil.which("nodejs")
    if not node:
        fail("no node on this machine (bash scripts/install-deps.sh --web)")
    # Debian's emscripten loads its wasm with node's own file reading, not its fetch.
    node_cmd = [node, "--no-experimental-fetch"]
    web_records = os.path.join(a.web_tree, "escape-records.js")
    web_floats = os.path.join(a.web_tree, "web_float_text.js")
    for f in (web_records, web_floats):
        if not os.path.isfile(f):
            fail(f"the browser build has no {f} (make web)")
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)

    saves = sorted(glob.glob(os.path.join(a.fixtures, "saves", "*.xml")))
    if len(saves) < 3:
        fail(f"too few fixture saves in {a.fixtures}/saves")
    for save in saves:
        name = os.path.basename(save)
        for form, cmd in (("desktop", [a.desktop_records]), ("browser", node_cmd + [web_records])):
            out = os.path.join(a.work, f"{form}-{name}")
            run(cmd + ["roundtrip", save, out])
            if not filecmp.cmp(save, out, shallow=False):
                fail(f"the {form} build rewrote {name} with other bytes (diff {save} {out})")
    print(f"saves test: {len(saves)} save files rewritten byte for byte by both builds", flush=True)

    desktop = run([a.desktop_floats])
    browser = run(node_cmd + [web_floats])
    if desktop != browser:
        d, b = desktop.splitlines(), browser.splitlines()
        for i, (x, y) in enumerate(zip(d, b)):
            if x != y:
                fail(f"the numbers' text differs at line {i + 1}: desktop '{x}', browser '{y}'")
        fail(f"the numbers' text differs in length: {len(d)} lines on the desktop, {len(b)} in the browser")
    print("saves test: " + desktop.splitlines()[0], flush=True)


if __name__ == "__main__":
    main()
