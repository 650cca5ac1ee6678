#!/usr/bin/env python3
"""Our batch render against XaoS on the benchmark view, in one run.

The benchmark view: MANDELBROT, seahorse valley (x -0.7436530295371510 ..
-0.7436347445371510, y 0.1318185902053300 .. 0.1318332182053300), 1280 x 1024,
maxIteration 10000, 8 bits, Normal style. Timed, in random order and
repeated: our batch render on one thread and on all, XaoS (long double, one
thread, -alwaysrecalc) rendering the same view at the same size and limit,
and the bare coprocessor loop over our points (bench_passes BM_BareSeahorse).
Prints the medians, the ratios and the load average.

    python3 bench/peers.py [BUILD_DIR] [REPETITIONS]

XaoS draws the imaginary axis downwards: its picture is the mirror image of
ours, with the same iterations at every pixel (the set is symmetric about the
real axis).
"""

import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

XMIN, XMAX = "-0.7436530295371510", "-0.7436347445371510"
YMIN, YMAX = "0.1318185902053300", "0.1318332182053300"
WIDTH, HEIGHT, ITERATIONS = 1280, 1024, 10000


def xaos_script():
    # XaoS takes the centre and the size of the view.
    cx = (float(XMIN) + float(XMAX)) / 2
    cy = (float(YMIN) + float(YMAX)) / 2
    w = float(XMAX) - float(XMIN)
    h = float(YMAX) - float(YMIN)
    return ("(initstate)\n(formula 'mandel)\n(maxiter %d)\n(view %.17g %.17g %.17g %.17g)\n(usleep 1000000)\n"
            % (ITERATIONS, cx, cy, w, h))


def timed(command, cwd, env=None):
    start = time.perf_counter()
    subprocess.run(command, cwd=cwd, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def bare_loop_seconds(build):
    out = subprocess.run([os.path.join(build, "bench", "bench_passes"), "--benchmark_filter=^BM_BareSeahorse",
                          "--benchmark_format=json", "--benchmark_min_time=0.01"],
                         check=True, capture_output=True, text=True).stdout
    for b in json.loads(out)["benchmarks"]:
        if b["name"].startswith("BM_BareSeahorse"):
            return b["real_time"] / 1000.0  # reported in milliseconds
    raise RuntimeError("no BM_BareSeahorse in the output")


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    xaos = shutil.which("xaos")
    if xaos is None:
        sys.exit("xaos is not installed (make bench-peers installs it)")
    work = tempfile.mkdtemp(prefix="vessantor-peers-")
    try:
        subprocess.run([os.path.join(build, "vsr"), "new", "BENCH.VSR", "MANDELBROT",
                        "maxIteration=%d" % ITERATIONS, "xmin=" + XMIN, "xmax=" + XMAX, "ymin=" + YMIN,
                        "ymax=" + YMAX, "resolutionIndex=5", "windowX2=%d" % (WIDTH - 1),
                        "windowY2=%d" % (HEIGHT - 1)], cwd=work, check=True)
        with open(os.path.join(work, "view.xaf"), "w") as f:
            f.write(xaos_script())
        xaos_env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        vessantor = os.path.join(build, "vessantor")
        runs = {
            "ours, 1 thread": lambda: timed([vessantor, "--threads", "1", "BENCH", "/DEMO"], work),
            "ours, all threads": lambda: timed([vessantor, "BENCH", "/DEMO"], work),
            "XaoS, 1 thread": lambda: timed([xaos, "-render", "view.xaf", "-size", "%dx%d" % (WIDTH, HEIGHT),
                                             "-renderframerate", "1", "-alwaysrecalc", "-threads", "1",
                                             "-basename", "xaos"], work, xaos_env),
            "bare x87 loop, 1 thread": lambda: bare_loop_seconds(build),
        }
        times = {name: [] for name in runs}
        for _ in range(repetitions):
            order = list(runs)
            random.shuffle(order)
            for name in order:
                times[name].append(runs[name]())
        median = {name: statistics.median(t) for name, t in times.items()}
        print("benchmark view, %d x %d, maxIteration %d, medians of %d runs in random order"
              % (WIDTH, HEIGHT, ITERATIONS, repetitions))
        for name, t in median.items():
            print("  %-26s %7.3f s   (runs: %s)" % (name, t, ", ".join("%.3f" % v for v in times[name])))
        xaos1 = median["XaoS, 1 thread"]
        print("  all threads against XaoS:   %.2fx" % (xaos1 / median["ours, all threads"]))
        print("  1 thread against XaoS:      %.2fx" % (xaos1 / median["ours, 1 thread"]))
        print("  all threads against 1:      %.2fx on %d cores" % (median["ours, 1 thread"] / median["ours, all threads"],
                                                                 os.cpu_count()))
        print("  1 thread against the bare loop: %.2fx" % (median["bare x87 loop, 1 thread"] / median["ours, 1 thread"]))
        print("  load average: %.2f %.2f %.2f" % os.getloadavg())
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
