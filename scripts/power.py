#!/usr/bin/env python3
"""What the window costs while the player does nothing.

Runs build/bin/quillmarch in its window under a virtual display (Xvfb) for a fixed time in each
state — the main menu, a level waiting for a drag, the window minimised — with each renderer and
window size asked for, and prints one table row per run: the process's processor time (user and
system, every thread) per second of wall time, in % of one core, and the frame intervals (the time
between one frame's start and the next, from the game's --frame-log) as median, 99th percentile
and largest, with the frames per second and how many of them were drawn.

    scripts/power.py                                   # every state, both renderers, 540x960 and 1080x1920
    scripts/power.py --seconds 20 --renderers software --sizes 1080x1920 --states menu
    TASKSET="taskset -c 5" scripts/power.py            # pin the game to one core

The Xvfb server's own processor time (it copies what the game presents) is shown beside it; it is
not the game's. The profile starts at level 4 with 1350 gold, ads are off (--ads none) so that no
test interstitial stands in front of the menu. "level" presses Play and waits for the fly-over to
end. "minimised" sets the window's _NET_WM_STATE to hidden as a window manager would (Xvfb has
none). Needs Xvfb, xdotool and xprop (scripts/install-deps.sh).
"""
import argparse
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime, stime


def start_xvfb(width, height):
    # A screen a little larger than the window, which is shrunk to fit the usable screen.
    r, w = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", f"{width + 120}x{height + 180}x24",
                             "-nolisten", "tcp"], pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(r)
    return proc, ":" + number.decode().strip()


def xdotool(env, *args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True, timeout=30).stdout.strip()


def percentile(sorted_values, p):
    if not sorted_values:
        return float("nan")
    k = (len(sorted_values) - 1) * p / 100.0
    lo = int(k)
    hi = min(lo + 1, len(sorted_values) - 1)
    return sorted_values[lo] + (sorted_values[hi] - sorted_values[lo]) * (k - lo)


def run_one(binary, renderer, size, state, seconds, settle, taskset, shots, frame_log=True):
    width, height = (int(v) for v in size.split("x"))
    xvfb, display = start_xvfb(width, height)
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    data = tempfile.mkdtemp(prefix="quillmarch-power-")
    try:
        with open(os.path.join(data, "prefs.json"), "w") as f:
            f.write('{"PlayerData":"{\\"level\\":4,\\"gold\\":1350}"}')
        log = os.path.join(data, "frames.txt")
        cmd = shlex.split(taskset) + [binary, "--data-dir", data, "--ads", "none", "--size", size]
        if frame_log:
            cmd += ["--frame-log", log]
        if renderer == "software":
            cmd.append("--software")
        game = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = xdotool(env, "search", "--sync", "--name", "^Quillmarch$").split("\n")[0]
        time.sleep(settle)  # the splash, the configuration, the menu coming in
        if state == "level":
            geometry = dict(line.split("=") for line in xdotool(env, "getwindowgeometry", "--shell", window).split("\n"))
            x, y = int(geometry["WIDTH"]) // 2, int(int(geometry["HEIGHT"]) * 0.875)  # the Play button
            xdotool(env, "mousemove", "--window", window, str(x), str(y), "click", "1")
            time.sleep(8)  # the level is built and the camera flies over it
        elif state == "minimised":
            subprocess.run(["xprop", "-id", window, "-f", "_NET_WM_STATE", "32a", "-set", "_NET_WM_STATE",
                            "_NET_WM_STATE_HIDDEN"], env=env, check=True)
            time.sleep(1)
        if shots:  # what the screen showed, to check that the state was reached
            os.makedirs(shots, exist_ok=True)
            subprocess.run(["import", "-window", "root", os.path.join(shots, f"{renderer}-{size}-{state}.png")],
                           env=env, capture_output=True)
        t0, c0, x0 = time.monotonic(), cpu_seconds(game.pid), cpu_seconds(xvfb.pid)
        time.sleep(seconds)
        t1, c1, x1 = time.monotonic(), cpu_seconds(game.pid), cpu_seconds(xvfb.pid)
        load = os.getloadavg()[0]
        game.terminate()
        game.wait(timeout=30)
        frames = []
        if frame_log:
            with open(log) as f:
                for line in f:
                    start, drawn = line.split()
                    frames.append((float(start), drawn == "1"))
        inside = [fr for fr in frames if t0 <= fr[0] <= t1]
        intervals = sorted(b[0] - a[0] for a, b in zip(inside, inside[1:]))
        wall = t1 - t0
        return {
            "renderer": renderer, "size": size, "state": state, "cpu": 100 * (c1 - c0) / wall,
            "xvfb": 100 * (x1 - x0) / wall, "fps": len(inside) / wall, "drawn": sum(d for _, d in inside) / wall,
            "median": 1000 * statistics.median(intervals) if intervals else float("nan"),
            "p99": 1000 * percentile(intervals, 99), "max": 1000 * intervals[-1] if intervals else float("nan"),
            "load": load,
        }
    finally:
        if "game" in locals() and game.poll() is None:
            game.kill()
        xvfb.terminate()
        xvfb.wait(timeout=30)
        shutil.rmtree(data, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--binary", default="build/bin/quillmarch")
    ap.add_argument("--seconds", type=float, default=15, help="measured time per run (default 15)")
    ap.add_argument("--settle", type=float, default=6, help="time from the window's opening to the menu (default 6)")
    ap.add_argument("--renderers", default="software,gpu", help="software (--software) and/or gpu (the default renderer)")
    ap.add_argument("--sizes", default="540x960,1080x1920")
    ap.add_argument("--states", default="menu,level,minimised")
    ap.add_argument("--repeat", type=int, default=1)
    ap.add_argument("--no-frame-log", action="store_true", help="for a build that has no --frame-log: processor time only")
    ap.add_argument("--shots", default="", help="keep a picture of the screen as each measurement begins in this folder")
    args = ap.parse_args()
    taskset = os.environ.get("TASKSET", "")
    print(f"| renderer | size | state | CPU % of a core | frames/s | drawn/s | interval median ms | p99 ms | max ms | Xvfb CPU % | load |")
    print("|---|---|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    for renderer in args.renderers.split(","):
        for size in args.sizes.split(","):
            for state in args.states.split(","):
                for _ in range(args.repeat):
                    r = run_one(args.binary, renderer, size, state, args.seconds, args.settle, taskset, args.shots,
                                not args.no_frame_log)
                    print(f"| {r['renderer']} | {r['size']} | {r['state']} | {r['cpu']:.1f} | {r['fps']:.1f} | "
                          f"{r['drawn']:.1f} | {r['median']:.2f} | {r['p99']:.2f} | {r['max']:.2f} | "
                          f"{r['xvfb']:.1f} | {r['load']:.1f} |", flush=True)


if __name__ == "__main__":
    sys.exit(main())
