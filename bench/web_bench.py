#!/usr/bin/env python3
"""The browser build's figures: wasm and data sizes (raw and gzip), time from opening the page to
the game's first frame, and the CPU the browser spends on a static screen (the title left alone).

usage: python3 bench/web_bench.py [build/web] [IDLE_SECONDS]
"""
import gzip
import os
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
sys.path.insert(0, os.path.join(HERE, "..", "web"))
import browser_test  # noqa: E402
import serve  # noqa: E402


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def children(pid):
    out = []
    for p in os.listdir("/proc"):
        if not p.isdigit():
            continue
        try:
            with open(f"/proc/{p}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
            if ppid == pid:
                out.append(int(p))
                out.extend(children(int(p)))
        except OSError:
            pass
    return out


def kind(pid):
    try:
        # Chromium rewrites its processes' titles into one string.
        cmd = open(f"/proc/{pid}/cmdline").read().replace("\0", " ").split()
    except OSError:
        return "?"
    for a in cmd:
        if a.startswith("--type="):
            return a[7:] + (" (software GL)" if a == "--type=gpu-process" else "")
    return "browser" if cmd else "?"


def main():
    web = sys.argv[1] if len(sys.argv) > 1 else "build/web"
    idle = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    for name in ("escape.wasm", "escape.data", "escape.js"):
        raw = open(os.path.join(web, name), "rb").read()
        print(f"{name}: {len(raw) / 1e6:.2f} MB raw, {len(gzip.compress(raw, 9)) / 1e6:.2f} MB gzip")

    server = serve.make_server(web)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    work = os.path.abspath("build/web-bench")
    os.makedirs(work, exist_ok=True)
    browser = browser_test.Browser(browser_test.shutil.which("chromium"), os.path.join(work, "profile"),
                                   os.path.join(work, "chromium.log"))
    try:
        page = browser_test.Page(browser, (1136, 768, 1, False))
        start = time.time()
        page.call("Page.navigate", {"url": f"http://127.0.0.1:{server.server_address[1]}/index.html"})
        page.wait_for("typeof Module !== 'undefined' && Module.escapeFrames >= 1", "the first frame", timeout=120)
        print(f"time to the first frame: {time.time() - start:.2f} s (page opened to the game's first frame)")
        time.sleep(5)  # the title's entrance is over: the screen is static from here
        procs = [browser.proc.pid] + children(browser.proc.pid)
        before = {p: cpu_seconds(p) for p in procs}
        frames0 = page.eval("Module.escapeFrames")
        time.sleep(idle)
        frames1 = page.eval("Module.escapeFrames")
        by_kind = {}
        for p in procs:
            try:
                by_kind[kind(p)] = by_kind.get(kind(p), 0) + cpu_seconds(p) - before[p]
            except OSError:
                pass
        for k, v in sorted(by_kind.items()):
            print(f"idle title, {idle:.0f} s: {k} processes {v:.2f} CPU s ({100 * v / idle:.1f} % of a core)")
        print(f"idle title: {frames1 - frames0} frames in {idle:.0f} s ({(frames1 - frames0) / idle:.0f} a second)")
    finally:
        browser.close()
        server.shutdown()


if __name__ == "__main__":
    main()
