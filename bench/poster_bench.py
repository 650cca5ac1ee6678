#!/usr/bin/env python3
"""Posters: our poster render against XaoS -render, and its iteration rate
against the batch render's, in one run.

1. The default Mandelbrot view (centre -0.5, 0, width 3; x -2 .. 1, y -1.5 ..
   1.5), maxIteration 100, 8 bits, Normal style, at 4096 x 4096, 8192 x 8192
   and 16384 x 16384: ours on all cores and on one (vessantor poster), and
   XaoS -render of the same view and size, each timed once with its peak
   resident memory (wait4's ru_maxrss).
2. The seahorse view of bench/peers.py at maxIteration 10000: the poster at
   8192 x 6554 against the batch render at 1280 x 1024 (its own window), in
   iterations per second of the plain loop (bench/poster_iterations counts
   them: exactly for the batch picture, from every 6th row and column for
   the poster).

    python3 bench/poster_bench.py [BUILD_DIR] [--sizes 4096,8192,16384] [--no-xaos]
"""

import argparse
import os
import shutil
import subprocess
import tempfile
import time

SEAHORSE = ["xmin=-0.7436530295371510", "xmax=-0.7436347445371510", "ymin=0.1318185902053300",
            "ymax=0.1318332182053300"]


def run(command, cwd, env=None):
    """Wall seconds and peak RSS in MiB of one run."""
    start = time.perf_counter()
    process = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError("%s ended with %d" % (" ".join(command), os.waitstatus_to_exitcode(status)))
    return seconds, usage.ru_maxrss / 1024.0


def xaos_view(iterations):
    return "(initstate)\n(formula 'mandel)\n(maxiter %d)\n(view -0.5 0 3 3)\n(usleep 1000000)\n" % iterations


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--sizes", default="4096,8192,16384")
    parser.add_argument("--no-xaos", action="store_true")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    vessantor, vsr = os.path.join(build, "vessantor"), os.path.join(build, "vsr")
    counter = os.path.join(build, "bench", "poster_iterations")
    xaos = None if args.no_xaos else shutil.which("xaos")
    work = tempfile.mkdtemp(prefix="vessantor-posters-")
    try:
        subprocess.run([vsr, "new", "MB.VSR", "MANDELBROT", "maxIteration=100"], cwd=work, check=True)
        with open(os.path.join(work, "view.xaf"), "w") as f:
            f.write(xaos_view(100))
        xaos_env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        print("default Mandelbrot view, maxIteration 100, one run each (load average %.2f %.2f %.2f)"
              % os.getloadavg())
        print("  %-13s %-22s %-22s %-22s %s" % ("size", "ours, all cores", "ours, 1 thread", "XaoS -render",
                                               "XaoS/ours (time, memory)"))
        for side in [int(s) for s in args.sizes.split(",")]:
            size = "%dx%d" % (side, side)
            poster = [vessantor, "poster", "MB.VSR", "--size", size, "--output", "mb.png"]
            all_cores = run(poster, work)
            one = run(poster[:2] + ["--threads", "1"] + poster[2:], work)
            cells = ["%6.2f s %7.1f MiB" % r for r in (all_cores, one)]
            if xaos:
                peer = run([xaos, "-render", "view.xaf", "-size", size, "-renderframerate", "1", "-alwaysrecalc",
                            "-basename", "xaos"], work, xaos_env)
                cells.append("%6.2f s %7.1f MiB" % peer)
                cells.append("%.1fx, %.1fx" % (peer[0] / all_cores[0], peer[1] / all_cores[1]))
            else:
                cells += ["(no xaos)", ""]
            print("  %-13s %-22s %-22s %-22s %s" % tuple([size] + cells))
            for name in os.listdir(work):
                if name.endswith(".png"):
                    os.remove(os.path.join(work, name))

        subprocess.run([vsr, "new", "BENCH.VSR", "MANDELBROT", "maxIteration=10000", "resolutionIndex=5",
                        "windowX2=1279", "windowY2=1023"] + SEAHORSE, cwd=work, check=True)
        batch = run([vessantor, "BENCH", "/DEMO"], work)
        poster = run([vessantor, "poster", "BENCH.VSR", "--size", "8192x6554", "--output", "seahorse.png"], work)
        count = lambda *a: float(subprocess.run([counter, "BENCH.VSR"] + list(a), cwd=work, check=True,
                                                capture_output=True, text=True).stdout)
        batch_rate = count("1280", "1024") / batch[0]
        poster_rate = count("8192", "6554", "6") / poster[0]
        print("seahorse view, maxIteration 10000, all cores, plain-loop iterations per second")
        print("  batch render 1280 x 1024:  %6.2f s %7.1f MiB  %.3g it/s" % (batch + (batch_rate,)))
        print("  poster 8192 x 6554:        %6.2f s %7.1f MiB  %.3g it/s" % (poster + (poster_rate,)))
        print("  poster against batch:      %.2f" % (poster_rate / batch_rate))
        print("  load average: %.2f %.2f %.2f" % os.getloadavg())
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
