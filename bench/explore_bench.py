#!/usr/bin/env python3
"""What exploring costs a user, in one run: keys to the first picture and per
zoom step, the old way (the menus and the form) against the new one (--draw,
F5, a wheel notch), each key script run headless to show that it gives its
picture; the time from a wheel notch to the finished picture in the SDL
window at 1280 x 1024, default view, on 1 thread and on all cores
(bench_explore under xvfb-run); and beside it XaoS's pace of continuous zoom
at the same size (frames rendered per second of a 10-doubling zoom, one
thread), when xaos is installed.

    python3 bench/explore_bench.py [BUILD_DIR] [REPETITIONS]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

# The DOS program's way to its first picture: Fractales, Draw Fractal, the
# form's fields as they stand (Enter each), "Draw Fractal now ?" with Enter.
OLD_FIRST = "f d " + "Enter " * 15 + "Enter"
# And a zoom step on it: Z, the box made a quarter of the picture's size
# (PgUp shrinks by 4 x 3 pixels: 20 on 320 x 200) and moved, Enter, then the
# form again, its style field retyped as N.
OLD_STEP = "z " + "PgUp " * 20 + "Right Down Enter f d " + "Enter " * 12 + "Del N Enter Enter Enter Enter"
NEW_STEP = "wheel up"


def keys(script):
    # "wheel up" is one notch.
    return len(script.replace("wheel up", "wheel").split())


def run_headless(build, work, script, options=()):
    with open(os.path.join(work, "keys.txt"), "w") as f:
        f.write(script + " wait 1000000 S Esc Esc\n")
    for name in os.listdir(work):
        if name.startswith("QUMVA"):
            os.remove(os.path.join(work, name))
    subprocess.run([os.path.join(build, "vessantor"), "--headless", "--keys", "keys.txt", *options], cwd=work,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return os.path.exists(os.path.join(work, "QUMVA001.PCX"))


def xaos_pace(work):
    xaos = shutil.which("xaos")
    if xaos is None:
        return None
    seconds = 5
    # The default view 3 wide, ten doublings towards a point of the border.
    with open(os.path.join(work, "zoom.xaf"), "w") as f:
        f.write("(initstate)\n(formula 'mandel)\n(maxiter 50)\n(view -0.5 0 3 3)\n"
                "(morphview -0.7436 0.1318 0.0029296875 0.0029296875)\n(usleep %d)\n" % (seconds * 1000000))
    frames = 30 * seconds
    start = time.perf_counter()
    subprocess.run([xaos, "-render", "zoom.xaf", "-size", "1280x1024", "-renderframerate", "30", "-threads", "1",
                    "-basename", "xaos"], cwd=work, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    elapsed = time.perf_counter() - start
    return frames, elapsed


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    repetitions = sys.argv[2] if len(sys.argv) > 2 else "5"
    work = tempfile.mkdtemp(prefix="vessantor-explore-")
    try:
        print("load average at the start: %.2f %.2f %.2f" % os.getloadavg())
        print("keys and clicks to the first picture:")
        print("  menus and form    %2d  (gives a picture: %s)" % (keys(OLD_FIRST), run_headless(build, work, OLD_FIRST)))
        print("  F5 at the menus   %2d  (gives a picture: %s)" % (keys("F5"), run_headless(build, work, "F5")))
        print("  vessantor --draw  %2d  (gives a picture: %s)" % (0, run_headless(build, work, "", ["--draw"])))
        print("keys and clicks per zoom step:")
        step_old = run_headless(build, work, OLD_FIRST + " wait 1000000 " + OLD_STEP)
        step_new = run_headless(build, work, "mouse 100 50 " + NEW_STEP, ["--draw"])
        print("  zoom box and form %2d  (gives a picture: %s)" % (keys(OLD_STEP), step_old))
        print("  wheel notch       %2d  (gives a picture: %s)" % (keys(NEW_STEP), step_new))

        print("a wheel notch to the finished picture in the window, 1280 x 1024, default view:")
        bench = [os.path.join(build, "bench", "bench_explore"), "--benchmark_repetitions=" + repetitions,
                 "--benchmark_enable_random_interleaving=true", "--benchmark_report_aggregates_only=true"]
        out = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1600x1200x24", *bench], check=True,
                             capture_output=True, text=True).stdout
        for line in out.splitlines():
            if "_median" in line:
                print("  " + line)

        pace = xaos_pace(work)
        if pace is None:
            print("XaoS: not installed")
        else:
            frames, elapsed = pace
            print("XaoS, continuous zoom at 1280 x 1024 (1 thread, -render at 30 frames a second):")
            print("  %d frames of a 10-doubling zoom in %.2f s: %.1f ms a frame, %.1f doublings a second"
                  % (frames, elapsed, 1000 * elapsed / frames, 10 / elapsed))
        print("load average at the end: %.2f %.2f %.2f" % os.getloadavg())
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
