#!/usr/bin/python3
"""Runs the libFuzzer targets of fuzz/ (built into BUILD/fuzz/fuzz_NAME).

  run.py fuzz  --build B --seconds S --jobs J [NAME ...]
      each target in turn for S seconds on J processes (libFuzzer -fork),
      growing its corpus in B/fuzz-corpus/NAME (kept between runs, never in
      git); findings go to B/fuzz-findings/NAME/. Prints a table per target
      and adds a line per target to B/fuzz-log.tsv.
  run.py smoke --build B --seconds S NAME
      what `make test` runs: first every regression input of
      tests/fixtures/fuzz/NAME/ once, then S seconds of one process from a
      scratch copy of the seeds (fuzz/corpus/NAME/), so the committed
      corpus never grows. Fails on any finding, which it keeps in
      B/fuzz-findings/NAME/.
  run.py report --build B
      the totals of B/fuzz-log.tsv per target.
  run.py list --build B
      the targets built.
"""
import argparse
import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SEEDS = os.path.join(SOURCE, "fuzz", "corpus")
REGRESSIONS = os.path.join(SOURCE, "tests", "fixtures", "fuzz")
STATUS = re.compile(r"^#(\d+):?\s.*?cov: (\d+) ft: (\d+)(?: corp: (\d+))?")
FINDING = re.compile(r"^(crash|timeout|oom|leak|slow-unit)-")


def targets(build):
    """Every fuzz/NAME.cpp (a binary left from a target since renamed does not count)."""
    names = [f[:-len(".cpp")] for f in os.listdir(os.path.join(SOURCE, "fuzz")) if f.endswith(".cpp")]
    return sorted(n for n in names if os.access(binary(build, n), os.X_OK))


def binary(build, name):
    return os.path.join(os.path.abspath(build), "fuzz", "fuzz_" + name)


def inputs_of(folder):
    if not os.path.isdir(folder):
        return []
    return sorted(os.path.join(folder, f) for f in os.listdir(folder)
                  if os.path.isfile(os.path.join(folder, f)))


def common_flags(name):
    flags = ["-rss_limit_mb=2048", "-close_fd_mask=3", "-print_final_stats=1"]
    dictionary = os.path.join(SOURCE, "fuzz", name + ".dict")
    if os.path.isfile(dictionary):
        flags.append("-dict=" + dictionary)
    # fuzz/NAME.options: libFuzzer flags of the target's own, one a line.
    options = os.path.join(SOURCE, "fuzz", name + ".options")
    if os.path.isfile(options):
        flags += [line.strip() for line in open(options) if line.strip() and not line.startswith("#")]
    return flags


def findings_in(folder):
    if not os.path.isdir(folder):
        return set()
    return {f for f in os.listdir(folder) if FINDING.match(f)}


def last_status(output):
    execs = cov = ft = corpus = 0
    for line in output.splitlines():
        m = STATUS.match(line)
        if m:
            execs, cov, ft = int(m.group(1)), int(m.group(2)), int(m.group(3))
            corpus = int(m.group(4) or corpus)
    # Final stats of a single process (-print_final_stats) count every run.
    m = re.search(r"stat::number_of_executed_units:\s*(\d+)", output)
    if m:
        execs = max(execs, int(m.group(1)))
    return execs, cov, ft, corpus


def print_table(rows):
    header = ("target", "seconds", "jobs", "executions", "cov", "ft", "corpus", "findings")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    line = "  ".join(h.ljust(w) if i == 0 else h.rjust(w) for i, (h, w) in enumerate(zip(header, widths)))
    print(line)
    print("-" * len(line))
    for r in rows:
        print("  ".join(str(v).ljust(w) if i == 0 else str(v).rjust(w)
                        for i, (v, w) in enumerate(zip(r, widths))))


def fuzz(args):
    build = os.path.abspath(args.build)
    names = args.names or targets(build)
    rows = []
    for name in names:
        corpus = os.path.join(build, "fuzz-corpus", name)
        findings = os.path.join(build, "fuzz-findings", name)
        os.makedirs(corpus, exist_ok=True)
        os.makedirs(findings, exist_ok=True)
        before = findings_in(findings)
        command = [binary(build, name), "-fork=%d" % args.jobs, "-ignore_crashes=1", "-ignore_timeouts=1",
                   "-ignore_ooms=1", "-max_total_time=%d" % args.seconds, "-timeout=10",
                   "-artifact_prefix=" + findings + "/"] + common_flags(name)
        command += [corpus] + [d for d in (os.path.join(SEEDS, name), os.path.join(REGRESSIONS, name))
                               if os.path.isdir(d)]
        print("fuzzing %s for %d s on %d processes ..." % (name, args.seconds, args.jobs), flush=True)
        started = time.monotonic()
        run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
        seconds = round(time.monotonic() - started)
        execs, cov, ft, size = last_status(run.stdout)
        new = sorted(findings_in(findings) - before)
        rows.append((name, seconds, args.jobs, execs, cov, ft, size, len(new)))
        for f in new:
            print("  finding: " + os.path.join(findings, f))
        with open(os.path.join(build, "fuzz-log.tsv"), "a") as log:
            log.write("\t".join(str(v) for v in (datetime.datetime.now().isoformat(timespec="seconds"),) + rows[-1])
                      + "\n")
    print()
    print_table(rows)
    return 1 if any(r[-1] for r in rows) else 0


def smoke(args):
    build = os.path.abspath(args.build)
    name = args.name
    program = binary(build, name)
    findings = os.path.join(build, "fuzz-findings", name)
    regressions = inputs_of(os.path.join(REGRESSIONS, name))
    if regressions:
        run = subprocess.run([program, "-rss_limit_mb=2048"] + regressions, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True, errors="replace")
        if run.returncode != 0:
            print(run.stdout[-20000:])
            print("FAILED: a regression input of tests/fixtures/fuzz/%s fails again" % name)
            return 1
    scratch = tempfile.mkdtemp(prefix="vessantor-smoke-%s-" % name)
    try:
        corpus = os.path.join(scratch, "corpus")
        shutil.copytree(os.path.join(SEEDS, name), corpus)
        command = [program, "-max_total_time=%d" % args.seconds, "-timeout=30",
                   "-artifact_prefix=" + scratch + "/"] + common_flags(name) + [corpus]
        run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
        found = sorted(findings_in(scratch))
        execs, cov, ft, size = last_status(run.stdout)
        print("%s: %d executions, cov %d, ft %d, corpus %d, %d findings" % (name, execs, cov, ft, size, len(found)))
        if run.returncode != 0 or found:
            os.makedirs(findings, exist_ok=True)
            print(run.stdout[-20000:])
            for f in found:
                shutil.copy(os.path.join(scratch, f), findings)
                print("finding kept as %s; reproduce with: %s %s"
                      % (os.path.join(findings, f), program, os.path.join(findings, f)))
            return 1
        return 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def report(args):
    totals = {}
    path = os.path.join(os.path.abspath(args.build), "fuzz-log.tsv")
    if os.path.isfile(path):
        for line in open(path):
            f = line.rstrip("\n").split("\t")
            if len(f) < 9:
                continue
            t = totals.setdefault(f[1], [0, 0, 0, 0, 0, 0])
            t[0] += int(f[2])
            t[1] += int(f[4])
            t[2] = max(t[2], int(f[5]))
            t[3] = max(t[3], int(f[6]))
            t[4] = int(f[7])
            t[5] += int(f[8])
    rows = [(name, t[0], "-", t[1], t[2], t[3], t[4], t[5]) for name, t in sorted(totals.items())]
    print_table(rows)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="mode", required=True)
    p = sub.add_parser("fuzz")
    p.add_argument("--build", required=True)
    p.add_argument("--seconds", type=int, default=60)
    p.add_argument("--jobs", type=int, default=os.cpu_count())
    p.add_argument("names", nargs="*")
    p.set_defaults(run=fuzz)
    p = sub.add_parser("smoke")
    p.add_argument("--build", required=True)
    p.add_argument("--seconds", type=int, default=10)
    p.add_argument("name")
    p.set_defaults(run=smoke)
    p = sub.add_parser("report")
    p.add_argument("--build", required=True)
    p.set_defaults(run=report)
    p = sub.add_parser("list")
    p.add_argument("--build", required=True)
    p.set_defaults(run=lambda a: print("\n".join(targets(a.build))) or 0)
    args = parser.parse_args()
    sys.exit(args.run(args))


if __name__ == "__main__":
    main()
