#!/usr/bin/env python3
"""Kills the headless game at its write-related system calls and checks what it left behind.

One reference run plays the route unkilled with ESCAPE_SAVE_SNAPSHOTS set, so the game copies the
save files after every save moment: the states a player may ever find on disk. Then, for each
trial, a fresh data folder, the same route under strace with SIGKILL injected at the Nth
write-related system call (or a kill after a random time), a restart of the game on that folder
(which completes or drops a save cut short), and these checks:
  - nothing left behind: no temporary, no commit record, no file set aside as unreadable;
  - every save file passes `escape-records check`;
  - the folder is exactly one save moment's state (scene files, player and hints of the same
    moment, byte for byte), never a mix of two;
  - the restarted game goes on from the title into play in the saved scene without an error line;
    with --finish, from a moment that script starts from (it is tried on every moment of the
    reference run first), the restarted game is played to its end.

Usage: save_kill_test.py --game escape --records escape-records --content DIR --route SCRIPT
                         [--finish SCRIPT] [--kills N] [--random N] [--jobs J] [--work DIR] [--seed S]
--kills spreads N kills evenly over the route's calls on the data folder (0: every write-related
call of the route in turn).
Prints "kills: K, mixes found: M, failures: F" and exits non-zero on any failure.
"""
import argparse
import concurrent.futures
import filecmp
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SYSCALLS = "write,writev,pwrite64,fsync,fdatasync,rename,renameat,renameat2,unlink,unlinkat,ftruncate"
ENV = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
ENV.pop("ESCAPE_SAVE_SNAPSHOTS", None)
# The leak checker cannot run under ptrace; a sanitizer build is still checked for the rest.
ENV["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))


def game_cmd(args, data, script=None, frames=None):
    cmd = [args.game, "--headless", "--content", args.content, "--data-dir", data]
    if script:
        cmd += ["--script", script]
    if frames:
        cmd += ["--frames", str(frames)]
    return cmd


def state_of(folder):
    """The save files of a folder: name -> bytes."""
    out = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith(".xml"):
            with open(os.path.join(folder, name), "rb") as f:
                out[name] = f.read()
    return out


def reference(args, work):
    data, snaps = os.path.join(work, "ref-data"), os.path.join(work, "ref-snapshots")
    for d in (data, snaps):
        shutil.rmtree(d, ignore_errors=True)
    env = dict(ENV, ESCAPE_SAVE_SNAPSHOTS=snaps)
    trace = os.path.join(work, "ref.trace")
    r = subprocess.run(["strace", "-f", "-qq", "-y", "-o", trace, "-e", "trace=" + SYSCALLS, "--"] +
                       game_cmd(args, data, args.route), env=env, capture_output=True, timeout=args.timeout)
    if r.returncode != 0:
        sys.exit("the reference run failed (rc %d):\n%s" % (r.returncode, r.stderr.decode(errors="replace")[-3000:]))
    # Calls are counted per thread; the main thread makes the most of them and does every save.
    # With -y the trace names each call's file, so the calls on the data folder are known.
    lines = {}
    with open(trace) as f:
        for line in f:
            pid, rest = line.split(None, 1)  # strace pads short pids
            lines.setdefault(pid, []).append(rest)
    main_calls = max(lines.values(), key=len)
    # strace counts each system call of an injection set on its own, so the Nth call of the run
    # is named by its system call and its number among those: ("fsync", 12).
    seen, calls = {}, []
    for l in main_calls:
        name = l.split("(", 1)[0]
        seen[name] = seen.get(name, 0) + 1
        calls.append((name, seen[name]))
    folder = os.path.abspath(data)
    saving = [i for i, l in enumerate(main_calls) if folder in l]
    # How long the route takes without strace: random kills are spread over that time.
    plain = os.path.join(work, "ref-plain")
    shutil.rmtree(plain, ignore_errors=True)
    t0 = time.time()
    subprocess.run(game_cmd(args, plain, args.route), env=dict(ENV, ESCAPE_SAVE_SNAPSHOTS=plain + "-snapshots"),
                   capture_output=True, timeout=args.timeout)
    seconds = time.time() - t0
    shutil.rmtree(plain, ignore_errors=True)
    shutil.rmtree(plain + "-snapshots", ignore_errors=True)
    states = [state_of(os.path.join(snaps, s)) for s in sorted(os.listdir(snaps))]
    # The moments from which the finish script plays the game to its end.
    finishable = set()
    if args.finish:
        for i, st in enumerate(states):
            if any(st == states[j] for j in finishable):
                finishable.add(i)
                continue
            folder = os.path.join(work, "ref-finish")
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
            for name, data_bytes in st.items():
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(data_bytes)
            r = subprocess.run(game_cmd(args, folder, args.finish), env=ENV, capture_output=True, timeout=args.timeout)
            if r.returncode == 0:
                finishable.add(i)
            shutil.rmtree(folder, ignore_errors=True)
        if not finishable:
            sys.exit("the finish script ends the game from none of the route's save moments")
    return calls, saving, states, seconds, finishable


def check(args, data, states):
    """The number of the save moment the folder holds, otherwise (a string) what is wrong."""
    left = [n for n in os.listdir(data) if ".tmp-" in n or n.startswith("SaveMoment.commit") or ".corrupt-" in n]
    if left:
        return "left behind: " + ", ".join(sorted(left))
    xml = sorted(os.path.join(data, n) for n in os.listdir(data) if n.endswith(".xml"))
    r = subprocess.run([args.records, "check"] + xml, capture_output=True, env=ENV)
    if r.returncode != 0:
        return "escape-records check: " + (r.stdout + r.stderr).decode(errors="replace").strip()[-500:]
    now = state_of(data)
    for i, s in enumerate(states):
        if s == now:
            return i
    # Name the files that match no single moment, for the report.
    close = max(states, key=lambda s: sum(1 for k in now if s.get(k) == now[k]))
    differ = sorted(k for k in set(now) | set(close) if now.get(k) != close.get(k))
    return "MIX: the files match no single save moment (nearest differs in %s)" % ", ".join(differ)


def trial(args, states, finishable, work, n, kind, value):
    folder = tempfile.mkdtemp(prefix="kill-%d-" % n, dir=work)
    data = os.path.join(folder, "data")
    try:
        cmd = game_cmd(args, data, args.route)
        # Snapshots as in the reference run, so the Nth call is the same call in both.
        env = dict(ENV, ESCAPE_SAVE_SNAPSHOTS=os.path.join(folder, "snapshots"))
        if kind == "call":
            call, nth = value
            cmd = ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + call,
                   "-e", "inject=%s:signal=SIGKILL:when=%d" % (call, nth), "--"] + cmd
            r = subprocess.run(cmd, env=env, capture_output=True, timeout=args.timeout)
            # strace ends itself with the signal that ended the game; any other end is no kill.
            killed = r.returncode in (-signal.SIGKILL, 128 + signal.SIGKILL)
            if not killed and r.returncode != 0:
                return kind, value, False, "the killed run failed otherwise (rc %d): %s" % (
                    r.returncode, r.stderr.decode(errors="replace")[-500:])
        else:
            p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 start_new_session=True)
            time.sleep(value)
            killed = p.poll() is None
            if killed:
                os.killpg(p.pid, signal.SIGKILL)
            p.wait()
        # The restart: the title only (the store completes or drops a save cut short on creation).
        r = subprocess.run(game_cmd(args, data, frames=10), env=ENV, capture_output=True, timeout=args.timeout)
        if r.returncode != 0:
            return kind, value, killed, "the restart failed (rc %d): %s" % (r.returncode, r.stderr.decode(errors="replace")[-800:])
        moment = check(args, data, states)
        if isinstance(moment, str):
            return kind, value, killed, moment
        # From a moment the finish script starts from, the game is played to its end; from any
        # other, on from the title into play.
        finish = moment in finishable
        script = args.finish if finish else args.restart
        r = subprocess.run(game_cmd(args, data, script), env=ENV, capture_output=True, timeout=args.timeout)
        errors = [l for l in r.stderr.decode(errors="replace").splitlines() if l.startswith("[error]")]
        if r.returncode != 0 or errors:
            what = "finishing the game" if finish else "playing on"
            return kind, value, killed, "%s failed (rc %d): %s" % (what, r.returncode, "; ".join(errors)[-800:])
        return kind, value, killed, ("finished:%d" if finish else "moment:%d") % moment
    finally:
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--records", required=True)
    ap.add_argument("--content", required=True)
    ap.add_argument("--route", required=True)
    ap.add_argument("--restart", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "restart.script"))
    ap.add_argument("--finish", default=None, help="a script that plays the game to its end from some save moment")
    ap.add_argument("--kills", type=int, default=0)
    ap.add_argument("--random", type=int, default=0)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--work", default=None)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--timeout", type=float, default=600)
    ap.add_argument("--keep", action="store_true", help="keep every trial's folder")
    args = ap.parse_args()
    # Absolute: strace prints paths as the game passed them, and they are matched against this.
    work = os.path.abspath(args.work or tempfile.mkdtemp(prefix="save-kill-"))
    for a in ("game", "records", "content", "route", "restart", "finish"):
        if getattr(args, a):
            setattr(args, a, os.path.abspath(getattr(args, a)))
    os.makedirs(work, exist_ok=True)

    t0 = time.time()
    calls, saving, states, ref_seconds, finishable = reference(args, work)
    print("reference: %d write-related calls (%d on the data folder), %d save moments, route %.1f s" %
          (len(calls), len(saving), len(states), ref_seconds), flush=True)
    if args.finish:
        print("the finish script ends the game from save moments %s" % sorted(finishable), flush=True)
    if len(states) < 3:
        sys.exit("the reference run took fewer than three save moments: the route is wrong")

    # Every call in turn, or --kills of them spread evenly over the calls on the data folder.
    points = list(range(len(calls)))
    if args.kills:
        step = max(1, len(saving) / args.kills)
        points = sorted({saving[int(i * step)] for i in range(min(args.kills, len(saving)))})
    points = [calls[i] for i in points]
    rng = random.Random(args.seed)
    jobs = [("call", n) for n in points] + [("time", round(rng.uniform(0.05, ref_seconds), 3)) for _ in range(args.random)]

    failures, mixes, kills, finished, moments = [], 0, 0, 0, {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(trial, args, states, finishable, work, i, kind, v) for i, (kind, v) in enumerate(jobs)]
        for done, f in enumerate(concurrent.futures.as_completed(futures), 1):
            kind, value, killed, problem = f.result()
            kills += killed
            if problem.startswith(("finished:", "moment:")):
                finished += killed and problem.startswith("finished:")
                if killed:
                    moments[int(problem.split(":")[1])] = moments.get(int(problem.split(":")[1]), 0) + 1
                problem = ""
            if problem:
                mixes += problem.startswith("MIX")
                where = "%s #%d" % value if kind == "call" else "after %.3f s" % value
                failures.append("%s: %s" % (where, problem))
                print("FAIL kill at %s: %s" % (where, problem), flush=True)
            if done % 50 == 0:
                print("... %d of %d trials" % (done, len(jobs)), flush=True)
    print("kills: %d, mixes found: %d, failures: %d (%d trials, %.0f s)%s" %
          (kills, mixes, len(failures), len(jobs), time.time() - t0,
           "; the game played to its end after %d of the kills" % finished if args.finish else ""))
    # A check that always matched the first moment would find nothing: show where kills landed.
    print("kills by the save moment they left: " + ", ".join("%d: %d" % kv for kv in sorted(moments.items())))
    if len(moments) < 3:
        print("FAIL: the kills left fewer than three different save moments; they did not land along the route")
        failures.append("kills did not spread")
    if not args.work and not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
