#!/usr/bin/env python3
"""The browser build played in headless Chromium, step for step beside the desktop build.

The desktop game plays tests/web/steps.script headless and records where each tap landed and
what the screen showed; the browser game, served on loopback, gets the same taps (mouse clicks,
or touches on a phone-sized page) and must reach the same screens: the title, the hall after
Play, the brass key picked up into the bar, the main menu (which saves), and after a reload of
the page the saved game with the key. On the phone page the fingers also drag, hold and swipe:
the save folders the desktop build leaves in the workshop and the coach house are put into the
browser's storage, and what the desktop recorded there (tests/web/gestures_*.script) is replayed
as touches, each gesture's effect checked on the screen, while the page must neither scroll nor
zoom. Chromium is driven through its DevTools protocol over a pipe (no port, no extra packages).
A missing browser or build fails the test: it never skips.

usage: browser_test.py --web build/web --game build/test/escape --content content --work DIR
                       [--viewport desktop|phone|refused]
"""
import argparse
import base64
import concurrent.futures
import functools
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


@functools.lru_cache(maxsize=None)
def load_png(path):
    with open(path, "rb") as f:
        return read_png(f.read())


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

    def call(self, method, params=None, session=None, timeout=60, error_ok=False):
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
            if error_ok:
                return None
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
        self.target = browser.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.s = browser.call("Target.attachToTarget", {"targetId": self.target, "flatten": True})["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.viewport = viewport
        w, h, scale, mobile = viewport
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": w, "height": h, "deviceScaleFactor": scale, "mobile": mobile})
        self.fingers = mobile
        if mobile:
            self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def call(self, method, params=None, timeout=60, error_ok=False):
        return self.b.call(method, params, self.s, timeout, error_ok)

    def eval(self, expression, timeout=60, loading=False):
        """The value of a page script. `loading`: the page may be between two documents (a
        reload), and a script that finds none gives None."""
        r = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True},
                      timeout, error_ok=loading)
        if r is None:
            return None
        if "exceptionDetails" in r:
            d = r["exceptionDetails"]
            fail(f"page script '{expression[:60]}' threw: {d.get('exception', {}).get('description', d.get('text'))}")
        return r["result"].get("value")

    def wait_for(self, expression, what, timeout=90):
        end = time.time() + timeout
        while time.time() < end:
            if self.eval(expression, loading=True):
                return
            time.sleep(0.1)
        tail = "\n  ".join(self.b.console[-15:])
        status = self.eval("document.getElementById('status').textContent")
        fail(f"{what}: not within {timeout} s (page: {status!r}); last console lines:\n  {tail}")

    def touch(self, kind, points):
        """One touch event; `points` are the fingers down after it, (x, y) in CSS pixels, one id each."""
        self.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [
            {"x": x, "y": y, "radiusX": 4, "radiusY": 4, "force": 1, "id": i + 1} for i, (x, y) in enumerate(points)]})

    def tap(self, x, y):
        if self.fingers:
            self.touch("touchStart", [(x, y)])
            time.sleep(0.08)
            self.touch("touchEnd", [])
        else:
            for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
                self.call("Input.dispatchMouseEvent",
                          {"type": kind, "x": x, "y": y, "button": "left" if kind != "mouseMoved" else "none",
                           "buttons": 1 if kind == "mousePressed" else 0, "clickCount": 1})
                if kind == "mousePressed":
                    time.sleep(0.08)

    def save_page(self, path):
        """The whole page as it shows (the game's band and what is beside it), to look at."""
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.call("Page.captureScreenshot", {"format": "png"})["data"]))

    def screenshot(self, path, clip=None):
        """The page, or the CSS-pixel rectangle `clip` (x y w h) at no more than 568 pixels across:
        the comparison's grid needs no more, and a phone's pixel density would triple the work."""
        params = {"format": "png"}
        if clip:
            scale = min(1.0, 568 / (clip[2] * self.viewport[2]))
            params["clip"] = dict(zip(("x", "y", "width", "height"), clip), scale=scale)
        data = base64.b64decode(self.call("Page.captureScreenshot", params)["data"])
        with open(path, "wb") as f:
            f.write(data)
        return read_png(data)


# ---- the run ------------------------------------------------------------------------------------

def desktop_run(game, content, script, work, name="desktop", data=None, args=()):
    """Plays a script on the desktop build (a 1136 x 768 window) with --record: its screenshots'
    folder and the recording's steps (see read_record)."""
    shots = os.path.join(work, name)
    os.makedirs(shots, exist_ok=True)
    record = os.path.join(work, name + ".record")
    data = data or tempfile.mkdtemp(prefix=f"web-{name}-", dir=work)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    r = subprocess.run([game, "--headless", "--content", content, "--data-dir", data, "--script", script,
                        "--record", record, "--screenshot-dir", shots, "--window", f"{REF_W}x{REF_H}", *args],
                       env=env, capture_output=True, text=True, timeout=600)
    if r.returncode != 0:
        fail(f"the desktop game failed {os.path.basename(script)} ({r.returncode}):\n{r.stdout}\n{r.stderr}")
    return shots, read_record(record)


def read_record(path):
    """A recording as (step, values): ("frames", n), ("press"|"move"|"release", x, y) in window
    pixels, ("screenshot", name); anything else is no pointer and is left out."""
    steps = []
    for line in open(path):
        w = line.split()
        if not w:
            continue
        if w[0] == "frames":
            steps.append(("frames", int(w[1])))
        elif w[0] in ("press", "move", "release"):
            steps.append((w[0], float(w[1]), float(w[2])))
        elif w[0] == "screenshot":
            steps.append(("screenshot", w[1]))
    return steps


def seed_files(data):
    """The save files of a desktop data folder (what the browser's save folder holds)."""
    return {n: open(os.path.join(data, n), encoding="utf-8").read()
            for n in sorted(os.listdir(data)) if n.endswith(".xml") and os.path.isfile(os.path.join(data, n))}


def replay(page, steps, at, shot):
    """Plays a desktop recording on the page with one finger: its presses, moves and releases at the
    recorded places (`at` maps window pixels to the page), the frames between them as time, and
    each screenshot step through `shot(name)`."""
    clock = time.time()
    last, previous = None, None
    for s in steps:
        if s[0] == "frames":
            clock += s[1] / 60
            if clock > time.time():
                time.sleep(clock - time.time())
        elif s[0] == "screenshot":
            shot(s[1])
            clock = time.time()  # the capture took page time, not script time
        else:
            x, y = at(s[1], s[2])
            if s[0] == "press":
                page.touch("touchStart", [(x, y)])
            elif s[0] == "move":
                page.touch("touchMove", [(x, y)])
            else:
                if previous == "press":
                    time.sleep(0.05)  # a tap, pressed and let go within one frame of the script
                if last != (x, y):
                    page.touch("touchMove", [(x, y)])
                page.touch("touchEnd", [])
            last = (x, y)
        previous = s[0]


def effect(before, after, got):
    """How far the browser's screen `got` went from the desktop's `before` towards its `after`
    (0: it shows `before`, 1: `after`), over the cells the gesture changed on the desktop; and how
    many cells those are."""
    a, b = grid(before, (0, 0, before[0], before[1])), grid(after, (0, 0, after[0], after[1]))
    g = grid(got, (0, 0, got[0], got[1]))
    dist = lambda p, q: sum(abs(u - v) for u, v in zip(p, q)) / 3
    cells = [i for i in range(len(a)) if dist(a[i], b[i]) > 30]
    if not cells:
        return 0.0, 0
    to_before = sum(dist(g[i], a[i]) for i in cells) / len(cells)
    to_after = sum(dist(g[i], b[i]) for i in cells) / len(cells)
    return to_before / max(to_before + to_after, 1e-9), len(cells)


# Watches the page from its start for a scroll or a zoom: the largest offset of the page or of its
# visual viewport, and the visual viewport's smallest and largest scale, every animation frame.
VIEW_WATCH = """
window.escapeView = {scroll: 0, minScale: 1, maxScale: 1};
(function () {
  var v = window.escapeView;
  var note = function () {
    var vv = window.visualViewport;
    v.scroll = Math.max(v.scroll, Math.abs(window.scrollX), Math.abs(window.scrollY),
                        vv ? Math.abs(vv.offsetLeft) + Math.abs(vv.offsetTop) : 0);
    if (vv) { v.minScale = Math.min(v.minScale, vv.scale); v.maxScale = Math.max(v.maxScale, vv.scale); }
  };
  window.addEventListener('scroll', note, true);
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', note);
    window.visualViewport.addEventListener('scroll', note);
  }
  var frame = function () { note(); requestAnimationFrame(frame); };
  requestAnimationFrame(frame);
})();
"""
# A page that lets a finger scroll and zoom it, to show that the watch sees both.
PLAIN_PAGE = ("data:text/html,<meta name='viewport' content='width=device-width, initial-scale=1'>"
              "<body style='margin:0'><div style='height:3000px;background:linear-gradient(red,blue)'></div>")


def finger_swipe(page, x, y0, y1, steps=20):
    page.touch("touchStart", [(x, y0)])
    for i in range(1, steps + 1):
        time.sleep(0.016)
        page.touch("touchMove", [(x, y0 + (y1 - y0) * i / steps)])
    page.touch("touchEnd", [])


def finger_pinch(page, x, y, spread, steps=20):
    page.touch("touchStart", [(x - 15, y), (x + 15, y)])
    for i in range(1, steps + 1):
        time.sleep(0.016)
        d = 15 + spread * i / steps
        page.touch("touchMove", [(x - d, y), (x + d, y)])
    page.touch("touchEnd", [])


def plain_page_moves(browser, viewport):
    """The swipe and the pinch the phone run makes scroll and zoom a page that allows it: the
    watch of the game's page would see them."""
    page = Page(browser, viewport)
    page.call("Page.addScriptToEvaluateOnNewDocument", {"source": VIEW_WATCH})
    page.call("Page.navigate", {"url": PLAIN_PAGE})
    page.wait_for("!!window.escapeView && document.readyState === 'complete'", "the plain page")
    finger_swipe(page, viewport[0] / 2, viewport[1] * 0.7, viewport[1] * 0.2)
    finger_pinch(page, viewport[0] / 2, viewport[1] / 2, 120)
    time.sleep(0.3)
    v = page.eval("window.escapeView")
    if v["scroll"] <= 0 or v["maxScale"] <= 1:
        fail(f"a finger neither scrolls nor zooms a plain page ({v}): the page watch cannot tell")
    browser.call("Target.closeTarget", {"targetId": page.target})


def view_unmoved(page, when):
    v = page.eval("window.escapeView")
    if v["scroll"] != 0 or v["minScale"] != 1 or v["maxScale"] != 1:
        fail(f"the page scrolled or zoomed {when}: largest offset {v['scroll']} px, scale {v['minScale']}..{v['maxScale']}")
    print(f"browser test: phone: the page neither scrolled nor zoomed {when}", flush=True)


def put_saves(page, files):
    """Replaces the browser's save folder with `files` (name: text) and waits for IndexedDB to hold them."""
    asked = page.eval(f"""(() => {{
      const files = {json.dumps(files)};
      for (const n of Module.FS.readdir('/data')) {{
        const p = '/data/' + n;
        if (Module.FS.isFile(Module.FS.stat(p).mode)) Module.FS.unlink(p);
      }}
      for (const [n, text] of Object.entries(files)) Module.FS.writeFile('/data/' + n, text);
      Module.escapePersist();
      return Module.escapePersistAsked;
    }})()""")
    page.wait_for(f"Module.escapePersisted >= {asked}", "the given saves copied to IndexedDB", timeout=20)


def band(viewport):
    """Where the 1136 x 768 game sits in a page of this size (CSS pixels): the whole width in a band
    across the middle of a narrower page, the whole height of a wider one (centred)."""
    w, h = viewport[0], viewport[1]
    if w / h < REF_W / REF_H:
        s = w / REF_W
        return 0.0, (h - REF_H * s) / 2, s
    s = h / REF_H
    return (w - REF_W * s) / 2, 0.0, s


# The phone's gestures: the room a desktop run starts in (tests/web/seed.script), the script it
# then plays and the browser replays, and the effects to find on the screen: the screenshot
# after, the one before, what the fingers did in between, and how many seconds more the browser
# may take to show it (on a loaded machine its frames fall well behind the desktop's fixed
# step). The outlines of a button let go must go at once: a tap would keep them up for 3 s.
GESTURES = [
    ("Scene10", "gestures_workshop.script", [
        ("g_reveal_held", "g_workshop", "the reveal button held", 3),
        ("g_reveal_still_held", "g_workshop", "the reveal button held past a tap's time", 0),
        ("g_reveal_released", "g_reveal_still_held", "the reveal button let go", 1),
        ("g_shapes_solved", "g_shapes_start", "the lid's pieces dragged into place", 10),
    ]),
    ("Scene51", "gestures_coach_house.script", [
        ("g_portraits_swiped", "g_portraits_start", "the red knob swiped sideways", 5),
    ]),
]
# How far the browser's screen must go from the desktop's before towards its after (a screen
# left as it was is near 0.1, one with the effect 0.6 to 0.95).
EFFECT_SHARE = 0.45


def desktop_gestures(game, content, work):
    """For each room of GESTURES: the save folder the seed run leaves (what the browser gets), the
    desktop's screenshots of the gesture script played from it, and its recording."""
    runs = []
    for room, script, effects in GESTURES:
        seed = os.path.join(work, f"seed_{room}")
        os.makedirs(seed)
        desktop_run(game, content, os.path.join(HERE, "seed.script"), work, f"seed_{room}_shots", seed, ("--room", room))
        play = os.path.join(work, f"play_{room}")
        shutil.copytree(seed, play)
        shots, steps = desktop_run(game, content, os.path.join(HERE, script), work, f"gestures_{room}", play)
        for after, before, what, _ in effects:
            _, cells = effect(*(load_png(os.path.join(shots, n + ".png")) for n in (before, after, after)))
            if cells < 20:
                fail(f"{script}: {what} changes {cells} cells of the desktop's screen: the script no longer reaches it")
        runs.append((room, script, effects, seed_files(seed), shots, steps))
    return runs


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
    shots, record = desktop_run(a.game, a.content, os.path.join(HERE, "steps.script"), a.work)
    taps = [(s[1], s[2]) for s in record if s[0] == "press"]
    if len(taps) != 5:
        fail(f"the desktop steps made {len(taps)} taps, not 5 (Play, the key, pause, the main menu, Play)")

    # The desktop plays the gestures while the browser plays the steps.
    pool = concurrent.futures.ThreadPoolExecutor(max_workers=1)
    gestures = pool.submit(desktop_gestures, a.game, a.content, a.work) if a.viewport == "phone" else None

    server = serve.make_server(a.web)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    viewport = {"desktop": (REF_W, REF_H, 1, False), "phone": (390, 844, 3, True),
                "refused": (REF_W, REF_H, 1, False)}[a.viewport]
    browser = Browser(a.chromium, os.path.join(a.work, "profile"), os.path.join(a.work, "chromium.log"))
    out = os.path.join(a.work, "browser")
    os.makedirs(out)
    try:
        if a.viewport == "phone":
            plain_page_moves(browser, viewport)
        page = Page(browser, viewport)
        if a.viewport == "phone":
            page.call("Page.addScriptToEvaluateOnNewDocument", {"source": VIEW_WATCH})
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
        # The game's band of the page, taken alone: the bands beside it are plain.
        clip = (ox, oy, REF_W * s, REF_H * s)

        def step(name, desktop_name, desktop_shots=shots, got=None, patience=30.0):
            """The browser's screen against the desktop's for the same step. On a slow machine the
            browser's game time falls behind the wall clock (an intro still running, a fade not
            done), so a screen that differs is taken again for up to `patience` seconds; a screen
            given by the caller is compared once."""
            want = load_png(os.path.join(desktop_shots, desktop_name + ".png"))
            deadline = time.time() + (0 if got else patience)
            tries = 0
            while True:
                shot = got or page.screenshot(os.path.join(out, f"{a.viewport}_{name}.png"), clip)
                tries += 1
                mean, p95 = compare(want, shot, (0, 0, shot[0], shot[1]))
                if (mean <= a.mean_limit and p95 <= a.p95_limit) or time.time() >= deadline:
                    break
                time.sleep(1.0)
            print(f"browser test: {a.viewport} {name}: differs from the desktop by {mean:.1f} on average, "
                  f"{p95:.1f} at the 95th percentile" + (f" (screen taken {tries} times)" if tries > 1 else ""), flush=True)
            if mean > a.mean_limit or p95 > a.p95_limit:
                fail(f"{name}: the browser's screen ({out}/{a.viewport}_{name}.png) is not the desktop's "
                     f"({desktop_shots}/{desktop_name}.png): {mean:.1f} / {p95:.1f}")
            return shot

        def tap(i):
            x, y = taps[i]
            page.tap(ox + x * s, oy + y * s)

        step("title", "web_title")
        page.save_page(os.path.join(out, f"{a.viewport}_page.png"))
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
        step("hall", "web_hall", patience=60.0)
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
        gestures = gestures.result() if gestures else []
        for i, (room, script, effects, files, desktop_shots, steps) in enumerate(gestures):
            view_unmoved(page, "before the gestures" if i == 0 else f"during {gestures[i - 1][1]}")
            put_saves(page, files)
            page.eval("window.escapeBeforeReload = true")
            page.call("Page.reload", {"ignoreCache": True})
            page.wait_for(f"!window.escapeBeforeReload && {RUNNING}", f"the game's first frames on the save in {room}")
            if f'"{room}"' not in page.eval(PLAYER_FILE):
                fail(f"after the reload the browser's player file is not the one given, in {room}")
            wanted = {e[0]: e for e in effects}

            def shot(name):
                if name not in wanted:
                    step(f"{room}_{name}", name, desktop_shots)
                    return
                _, before, what, settle = wanted[name]
                desk = [load_png(os.path.join(desktop_shots, n + ".png")) for n in (before, name)]
                deadline = time.time() + settle
                while True:
                    got = page.screenshot(os.path.join(out, f"phone_{room}_{name}.png"), clip)
                    share, cells = effect(desk[0], desk[1], got)
                    if share >= EFFECT_SHARE or time.time() >= deadline:
                        break
                    time.sleep(0.3)
                print(f"browser test: phone {room}: {what}: the screen went {share:.0%} of the way the desktop's did "
                      f"({cells} cells)", flush=True)
                if share < EFFECT_SHARE:
                    fail(f"{what} by a finger did not do what it does on the desktop: {out}/phone_{room}_{name}.png "
                         f"is {share:.0%} of the way from {desktop_shots}/{before}.png to {name}.png")
                step(f"{room}_{name}", name, desktop_shots, got)

            replay(page, steps, lambda x, y: (ox + x * s, oy + y * s), shot)
            if i == 0:
                # A finger swiping and pinching on the band above the game, where a page would scroll and zoom.
                finger_swipe(page, viewport[0] / 2, oy - 20, 20)
                finger_pinch(page, viewport[0] / 2, oy / 2, 120)
        if gestures:
            view_unmoved(page, f"during {gestures[-1][1]} and a swipe and a pinch above the game")
        print(f"browser test: {a.viewport}: time to the first frames {first_frame:.1f} s; screenshots in {out}", flush=True)
    finally:
        browser.close()
        server.shutdown()
        pool.shutdown(cancel_futures=True)
        errors = [c for c in browser.console if c.startswith("exception") or "Aborted" in c]
        with open(os.path.join(a.work, "console.log"), "w") as f:
            f.write("\n".join(browser.console))
        if errors:
            fail("the page threw: " + "; ".join(errors[:5]))


if __name__ == "__main__":
    main()
