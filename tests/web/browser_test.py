#!/usr/bin/env python3
"""The browser build played in headless Chromium, step for step beside the desktop build.

The desktop game plays tests/web/steps.script headless and records where each tap landed and
what the screen showed; the browser game, served on loopback, gets the same taps (mouse clicks,
or touches on a phone-sized page) and must reach the same screens: the title, the hall after
Play, the brass key picked up into the bar, the main menu (which saves), and after a reload of
the page the saved game with the key. Chromium is driven through its DevTools protocol over a
pipe (no port, no extra packages). A missing browser or build fails the test: it never skips.

usage: browser_test.py --web build/web --game build/test/escape --content content --work DIR
                       [--viewport desktop|phone|refused]
"""
import argparse
import base64
import json
import os
import queue
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "web"))
import serve  # noqa: E402  (the same loopback server `make serve-web` runs)

REF_W, REF_H = 1136, 768
# The game has started and drawn its first frames.
RUNNING = "typeof Module !== 'undefined' && !!Module.FS && Module.escapeFrames > 10"
# The player's save file in the browser's save folder, or "" when there is none.
PLAYER_FILE = "(() => { try { return Module.FS.readFile('/data/PlayerData.xml', {encoding: 'utf8'}); } catch (e) { return ''; } })()"


def fail(message):
    print(f"browser test: FAIL: {message}", flush=True)
    sys.exit(1)


# ---- PNG (8-bit RGB or RGBA, not interlaced: what SDL and Chromium write) ----------------------

def read_png(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"unsupported PNG (depth {depth}, colour {colour}, interlace {interlace})")
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        f = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, bpp, rows


def grid(png, box, cells_x=71, cells_y=48):
    """Mean RGB of a grid of cells over box (x, y, w, h) of the image: a coarse picture that font
    rasterisation and scaling filters barely move."""
    width, height, bpp, rows = png
    bx, by, bw, bh = box
    out = []
    for cy in range(cells_y):
        for cx in range(cells_x):
            x0 = bx + cx * bw // cells_x
            x1 = max(x0 + 1, bx + (cx + 1) * bw // cells_x)
            y0 = by + cy * bh // cells_y
            y1 = max(y0 + 1, by + (cy + 1) * bh // cells_y)
            sums, n = [0, 0, 0], 0
            for y in range(y0, min(y1, height), max(1, (y1 - y0) // 4)):
                row = rows[y]
                for x in range(x0, min(x1, width), max(1, (x1 - x0) // 4)):
                    for k in range(3):
                        sums[k] += row[x * bpp + k]
                    n += 1
            out.append([s / max(n, 1) for s in sums])
    return out


def compare(desktop_png, browser_png, browser_box):
    """Mean and 95th percentile of the cells' colour difference (0-255)."""
    a = grid(desktop_png, (0, 0, desktop_png[0], desktop_png[1]))
    b = grid(browser_png, browser_box)
    diffs = sorted(sum(abs(p - q) for p, q in zip(ca, cb)) / 3 for ca, cb in zip(a, b))
    return sum(diffs) / len(diffs), diffs[int(len(diffs) * 0.95)]


# ---- Chromium over its DevTools pipe ----------------------------------------------------------

class Browser:
    def __init__(self, binary, profile, log_path):
        to_chrome = os.pipe()
        from_chrome = os.pipe()
        # Keep our ends clear of 3 and 4, which the browser reads and writes.
        ours = [fcntl_dup(fd) for fd in (to_chrome[0], to_chrome[1], from_chrome[0], from_chrome[1])]
        for fd in (*to_chrome, *from_chrome):
            os.close(fd)
        chrome_in, self._write_fd, self._read_fd, chrome_out = ours

        def child_fds():
            os.dup2(chrome_in, 3)
            os.dup2(chrome_out, 4)

        args = [binary, "--headless=new", "--remote-debugging-pipe", f"--user-data-dir={profile}",
                "--no-first-run", "--no-default-browser-check", "--disable-extensions",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--ignore-gpu-blocklist",
                "--window-size=1136,768", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # the sandbox refuses to run as root
        self._log = open(log_path, "w")
        self.proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self._log, stderr=self._log,
                                     pass_fds=(3, 4, chrome_in, chrome_out), preexec_fn=child_fds)
        os.close(chrome_in)
        os.close(chrome_out)
        self._next = 0
        self._replies = {}
        self._cond = threading.Condition()
        self.events = queue.Queue()
        self.console = []
        threading.Thread(target=self._reader, daemon=True).start()

    def _reader(self):
        buf = b""
        while True:
            try:
                chunk = os.read(self._read_fd, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                with self._cond:
                    self._replies["closed"] = True
                    self._cond.notify_all()
                return
            buf += chunk
            while b"\0" in buf:
                msg, buf = buf.split(b"\0", 1)
                m = json.loads(msg)
                if "id" in m:
                    with self._cond:
                        self._replies[m["id"]] = m
                        self._cond.notify_all()
                else:
                    if m.get("method") == "Runtime.consoleAPICalled":
                        args = m["params"].get("args", [])
                        self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
                    elif m.get("method") == "Runtime.exceptionThrown":
                        d = m["params"]["exceptionDetails"]
                        self.console.append("exception: " + str(d.get("exception", {}).get("description", d.get("text"))))
                    self.events.put(m)

    def call(self, method, params=None, session=None, timeout=60):
        self._next += 1
        ident = self._next
        msg = {"id": ident, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        os.write(self._write_fd, json.dumps(msg).encode() + b"\0")
        end = time.time() + timeout
        with self._cond:
            while ident not in self._replies:
                if "closed" in self._replies:
                    fail(f"the browser closed its pipe during {method}")
                left = end - time.time()
                if left <= 0:
                    fail(f"no answer from the browser to {method} in {timeout} s")
                self._cond.wait(left)
            reply = self._replies.pop(ident)
        if "error" in reply:
            fail(f"{method}: {reply['error']}")
        return reply.get("result", {})

    def close(self):
        try:
            self.call("Browser.close", timeout=10)
        except SystemExit:
            pass
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        self._log.close()


def fcntl_dup(fd):
    import fcntl
    return fcntl.fcntl(fd, fcntl.F_DUPFD, 10)


class Page:
    def __init__(self, browser, viewport):
        self.b = browser
        target = browser.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.s = browser.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.viewport = viewport
        w, h, scale, mobile = viewport
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": w, "height": h, "deviceScaleFactor": scale, "mobile": mobile})
        self.touch = mobile
        if mobile:
            self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def call(self, method, params=None, timeout=60):
        return self.b.call(method, params, self.s, timeout)

    def eval(self, expression, timeout=60):
        r = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True},
                      timeout)
        if "exceptionDetails" in r:
            d = r["exceptionDetails"]
            fail(f"page script '{expression[:60]}' threw: {d.get('exception', {}).get('description', d.get('text'))}")
        return r["result"].get("value")

    def wait_for(self, expression, what, timeout=90):
        end = time.time() + timeout
        while time.time() < end:
            if self.eval(expression):
                return
            time.sleep(0.1)
        tail = "\n  ".join(self.b.console[-15:])
        status = self.eval("document.getElementById('status').textContent")
        fail(f"{what}: not within {timeout} s (page: {status!r}); last console lines:\n  {tail}")

    def tap(self, x, y):
        if self.touch:
            p = [{"x": x, "y": y, "radiusX": 4, "radiusY": 4, "force": 1, "id": 1}]
            self.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": p})
            time.sleep(0.08)
            self.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        else:
            for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
                self.call("Input.dispatchMouseEvent",
                          {"type": kind, "x": x, "y": y, "button": "left" if kind != "mouseMoved" else "none",
                           "buttons": 1 if kind == "mousePressed" else 0, "clickCount": 1})
                if kind == "mousePressed":
                    time.sleep(0.08)

    def screenshot(self, path):
        data = base64.b64decode(self.call("Page.captureScreenshot", {"format": "png"})["data"])
        with open(path, "wb") as f:
            f.write(data)
        return read_png(data)


# ---- the run ------------------------------------------------------------------------------------

def desktop_run(game, content, script, work):
    """Plays the steps on the desktop build: its taps (window pixels of a 1136 x 768 window) and
    its screenshots."""
    shots = os.path.join(work, "desktop")
    os.makedirs(shots, exist_ok=True)
    record = os.path.join(work, "desktop.record")
    data = tempfile.mkdtemp(prefix="web-desktop-", dir=work)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    r = subprocess.run([game, "--headless", "--content", content, "--data-dir", data, "--script", script,
                        "--record", record, "--screenshot-dir", shots, "--window", f"{REF_W}x{REF_H}"],
                       env=env, capture_output=True, text=True, timeout=600)
    if r.returncode != 0:
        fail(f"the desktop game failed the steps ({r.returncode}):\n{r.stdout}\n{r.stderr}")
    taps = []
    for line in open(record):
        w = line.split()
        if w and w[0] == "press":
            taps.append((float(w[1]), float(w[2])))
    return shots, taps


def band(viewport):
    """Where the 1136 x 768 game sits in a page of this size (CSS pixels): the whole width in a band
    across the middle of a narrower page, the whole height of a wider one (centred)."""
    w, h = viewport[0], viewport[1]
    if w / h < REF_W / REF_H:
        s = w / REF_W
        return 0.0, (h - REF_H * s) / 2, s
    s = h / REF_H
    return (w - REF_W * s) / 2, 0.0, s


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--web", required=True)
    ap.add_argument("--game", required=True)
    ap.add_argument("--content", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--viewport", default="desktop", choices=["desktop", "phone", "refused"])
    ap.add_argument("--chromium", default=shutil.which("chromium") or shutil.which("chromium-browser") or "")
    ap.add_argument("--mean-limit", type=float, default=12.0)
    ap.add_argument("--p95-limit", type=float, default=40.0)
    a = ap.parse_args()

    for f in ("index.html", "escape.js", "escape.wasm", "escape.data", "escape-data.js"):
        if not os.path.isfile(os.path.join(a.web, f)):
            fail(f"the browser build has no {f} in {a.web} (make web)")
    if not a.chromium:
        fail("no chromium on this machine (bash scripts/install-deps.sh --web)")
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    shots, taps = desktop_run(a.game, a.content, os.path.join(HERE, "steps.script"), a.work)
    if len(taps) != 5:
        fail(f"the desktop steps made {len(taps)} taps, not 5 (Play, the key, pause, the main menu, Play)")

    server = serve.make_server(a.web)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    viewport = {"desktop": (REF_W, REF_H, 1, False), "phone": (390, 844, 3, True),
                "refused": (REF_W, REF_H, 1, False)}[a.viewport]
    browser = Browser(a.chromium, os.path.join(a.work, "profile"), os.path.join(a.work, "chromium.log"))
    out = os.path.join(a.work, "browser")
    os.makedirs(out)
    try:
        page = Page(browser, viewport)
        if a.viewport == "refused":
            # A tab that refuses storage, as private browsing may.
            page.call("Page.addScriptToEvaluateOnNewDocument",
                      {"source": "Object.defineProperty(window, 'indexedDB', {get() { throw new DOMException('refused', 'SecurityError'); }});"})
        started = time.time()
        page.call("Page.navigate", {"url": url})
        page.wait_for(RUNNING, "the game's first frames")
        first_frame = time.time() - started
        time.sleep(1.0)
        ox, oy, s = band(viewport)
        box = tuple(round(v * viewport[2]) for v in (ox, oy, REF_W * s, REF_H * s))

        def step(name, desktop_name):
            got = page.screenshot(os.path.join(out, f"{a.viewport}_{name}.png"))
            want = read_png(open(os.path.join(shots, desktop_name + ".png"), "rb").read())
            mean, p95 = compare(want, got, box)
            print(f"browser test: {a.viewport} {name}: differs from the desktop by {mean:.1f} on average, "
                  f"{p95:.1f} at the 95th percentile", flush=True)
            if mean > a.mean_limit or p95 > a.p95_limit:
                fail(f"{name}: the browser's screen ({out}/{a.viewport}_{name}.png) is not the desktop's "
                     f"({shots}/{desktop_name}.png): {mean:.1f} / {p95:.1f}")

        def tap(i):
            x, y = taps[i]
            page.tap(ox + x * s, oy + y * s)

        step("title", "web_title")
        if a.viewport == "refused":
            page.wait_for("document.getElementById('notice').style.display === 'block'", "the notice of a tab without storage")
            notice = page.eval("document.getElementById('notice').textContent")
            print(f"browser test: refused storage: the page says '{notice}'", flush=True)
        # Browsers keep a page silent until the player's first gesture; the game's sound starts there.
        audio = "(Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : 'none'"
        before = page.eval(audio)
        if before == "running":
            fail("the page's sound runs before any tap: the browser's autoplay rule is not in force")
        tap(0)  # Play
        page.wait_for(f"{audio} === 'running'", "the sound started by the first tap", timeout=10)
        time.sleep(17)
        step("hall", "web_hall")
        tap(1)  # the brass key
        time.sleep(1.5)
        step("key", "web_key")
        asked = page.eval("Module.escapePersistAsked")
        # Pause, then the main menu: the game saves on the way.
        tap(2)
        time.sleep(1.2)
        tap(3)
        time.sleep(2.5)
        step("menu", "web_menu")
        player = page.eval(PLAYER_FILE)
        if "Key_Brass" not in player:
            fail("the player file in the browser's save folder does not hold the brass key:\n" + player[:600])
        if a.viewport == "refused":
            print(f"browser test: refused storage: time to the first frames {first_frame:.1f} s; played on without saves", flush=True)
            return
        page.wait_for(f"Module.escapePersistAsked > {asked} && Module.escapePersisted === Module.escapePersistAsked",
                      "the saves copied to IndexedDB", timeout=20)

        page.eval("window.escapeBeforeReload = true")
        page.call("Page.reload", {"ignoreCache": True})
        page.wait_for(f"!window.escapeBeforeReload && {RUNNING}", "the game's first frames after the reload")
        player = page.eval(PLAYER_FILE)
        if "Key_Brass" not in player:
            listing = page.eval("(() => { try { return Module.FS.readdir('/data').join(' '); } catch (e) { return String(e); } })()")
            fail(f"after a reload the saved player file is gone or lacks the key (the save folder holds: {listing}; "
                 f"storage refused: {page.eval('!!Module.escapeStorageRefused')}):\n" + player[:600])
        time.sleep(1.0)
        tap(4)  # Play goes on from the save: the hall with the key in the bar
        time.sleep(4)
        step("reloaded", "web_continued")
        print(f"browser test: {a.viewport}: time to the first frames {first_frame:.1f} s; screenshots in {out}", flush=True)
    finally:
        browser.close()
        server.shutdown()
        errors = [c for c in browser.console if c.startswith("exception") or "Aborted" in c]
        with open(os.path.join(a.work, "console.log"), "w") as f:
            f.write("\n".join(browser.console))
        if errors:
            fail("the page threw: " + "; ".join(errors[:5]))


if __name__ == "__main__":
    main()
