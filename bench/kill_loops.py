#!/usr/bin/python3
"""Runs of the real program ended from outside at random moments, and what
they leave: picture pairs whose files come from two different saves, and
temporary files of the program left behind. Not part of make test: each kind
takes a minute or more.

    bench/kill_loops.py [--build DIR] [--trials N] [--seed S] [KIND ...]

A kill comes at a random moment of the run, or (in half the trials of the
kinds that save a pair) up to 3 ms after the save's first temporary file
shows, where a save is weakest.

Kinds (all by default):
  batch-int    a batch render stopped with Ctrl-C (SIGINT), half of them with
               a second Ctrl-C during the save that follows
  batch-kill   a batch render killed (SIGKILL), then a run stopped with Ctrl-C
  two-runs     two batch renders of one name started together
  save-kill    Draw Fractal saving over an existing pair, killed; then an
               uninterrupted save of the same name
  movie-kill   a movie killed, then an uninterrupted movie in that folder
  movie-term, movie-int, movie-hup
               a movie ended by that signal
  movie-user   a whole movie beside a user's file named 1$$$$$$.$$$

A bad pair: after the next load of it (a /DEMO run, which completes an
interrupted save where the program knows how), the two files are not the two
of one save: for the batch, a picture whose drawn rows are not exactly the
rows above the resume row of its values (or a picture beside values that a
save rewrote without it); for Draw Fractal, a picture
and values that are not both the old ones or both the new ones. A stray file:
a temporary file of the program (".vessantor-*", "1$$$$$$.$$$") still there
after a run that ended in order, or after the run that followed a kill
(counted, then removed, so that each trial counts its own).
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from PIL import Image

POSY = 170

BATCH_FIELDS = "maxIteration=150 windowX2=1023 windowY2=767"

# Draw Fractal with the iteration limit given, Decomp colouring, saved as
# PAIR; then Esc out of the picture mode and End of Program.
def dialog_keys(limit):
    return ('f d\nDel "%d" Enter  Enter Enter Enter Enter Enter\n'
            'Del "2" Enter  Enter Enter  Enter Enter Enter\n'
            'Del "N" Enter  n  y "PAIR" Enter\nEnter\nwait 1000000 Esc Esc\n' % limit)

MOVIE_KEYS = ('m m Enter m Enter Enter Enter\n'
              'Backspace Backspace "100" Enter Enter\n'
              'wait 100000 x Esc\n')


class Loop:
    def __init__(self, build, rng):
        self.program = os.path.join(build, "vessantor")
        self.vsr = os.path.join(build, "vsr")
        self.rng = rng

    # --- running the program -------------------------------------------
    @staticmethod
    def as_at_a_terminal():
        # A loop started in the background of a shell ignores Ctrl-C and
        # Ctrl-\, and so would the runs; a run at a terminal takes them.
        signal.signal(signal.SIGINT, signal.SIG_DFL)
        signal.signal(signal.SIGQUIT, signal.SIG_DFL)

    def start(self, folder, args):
        return subprocess.Popen([self.program, "--threads", "2"] + args, cwd=folder,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, preexec_fn=self.as_at_a_terminal)

    def run(self, folder, args):
        return self.start(folder, args).wait(timeout=600)

    def timed(self, folder, args):
        begin = time.monotonic()
        self.run(folder, args)
        return time.monotonic() - begin

    def stop_at_random(self, process, longest, sig):
        time.sleep(self.rng.uniform(0, longest))
        if process.poll() is None:
            process.send_signal(sig)

    def stop_in_save(self, process, folder, sig, before=()):
        """The signal once a save has begun (its first temporary file shows),
        a random moment of up to 3 ms later: where a save is weakest."""
        deadline = time.monotonic() + 30
        while process.poll() is None and time.monotonic() < deadline:
            if any(n not in before for n in self.own_files(folder)):
                end = time.monotonic() + self.rng.uniform(0, 0.003)
                while time.monotonic() < end:
                    pass
                break
        if process.poll() is None:
            process.send_signal(sig)

    def stop(self, process, folder, longest, sig):
        """Half the trials at a random moment, half in the save."""
        if self.rng.random() < 0.5:
            self.stop_at_random(process, longest, sig)
        else:
            self.stop_in_save(process, folder, sig, set(self.own_files(folder)))

    @staticmethod
    def own_files(folder):
        return [n for n in os.listdir(folder) if n.startswith(".vessantor-") or n == "1$$$$$$.$$$"]

    def strays(self, folder):
        """The program's temporary files left now, counted and then removed,
        so that each trial counts only its own."""
        names = self.own_files(folder)
        for name in names:
            os.remove(os.path.join(folder, name))
        return len(names)

    # --- batch -------------------------------------------------------------
    def batch_folder(self):
        folder = tempfile.mkdtemp(prefix="vessantor-kill-")
        subprocess.run([self.vsr, "new", "R.VSR", "MANDELBROT"] + BATCH_FIELDS.split(), cwd=folder,
                       check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(folder, "R.VSR"), "rb") as f:
            self.fresh_values = f.read()
        shutil.copy(os.path.join(folder, "R.VSR"), os.path.join(folder, "REF.VSR"))
        self.batch_time = self.timed(folder, ["REF"])
        with Image.open(os.path.join(folder, "REF.PCX")) as picture:
            self.reference = self.rows(picture)
        # The window's bottom row is never drawn; every other row must show
        # something, or a drawn row could not be told from an undrawn one.
        if any(not any(row) for row in self.reference[:-1]):
            sys.exit("the reference picture has an empty row: choose another view")
        for name in ("REF.VSR", "REF.PCX"):
            os.remove(os.path.join(folder, name))
        return folder

    @staticmethod
    def rows(picture):
        data = picture.tobytes()  # palette indices: 0 where nothing was drawn
        width = picture.width
        return [data[y * width:(y + 1) * width] for y in range(picture.height)]

    def batch_pair_is_one(self, folder):
        values_path = os.path.join(folder, "R.VSR")
        picture_path = os.path.join(folder, "R.PCX")
        with open(values_path, "rb") as f:
            values = f.read()
        if not os.path.exists(picture_path):
            return values == self.fresh_values  # nothing saved yet
        if len(values) != 500:
            return False
        posy = int.from_bytes(values[POSY:POSY + 4], "little", signed=True)
        try:
            with Image.open(picture_path) as picture:
                rows = self.rows(picture)
        except Exception:
            return False
        if len(rows) != len(self.reference):
            return False
        # Rows above the resume row are drawn, rows below it are not; the
        # resume row itself is either. Drawn is told by a row not being
        # empty, not by its pixels: a resumed picture may differ from an
        # uninterrupted one in a few pixels, which is no matter of the pair.
        for y, row in enumerate(rows):
            empty = not any(row)
            if (y < posy and empty and any(self.reference[y])) or (y > posy and not empty):
                return False
        return True

    def batch_restart_if_done(self, folder):
        # A finished pair only draws nothing again: start over.
        with open(os.path.join(folder, "R.VSR"), "rb") as f:
            values = f.read()
        done = len(values) == 500 and int.from_bytes(values[POSY:POSY + 4], "little") >= len(self.reference) - 1
        if done and os.path.exists(os.path.join(folder, "R.PCX")):
            os.remove(os.path.join(folder, "R.PCX"))
            with open(os.path.join(folder, "R.VSR"), "wb") as f:
                f.write(self.fresh_values)

    def batch_int(self, trials):
        folder = self.batch_folder()
        bad = stray = 0
        for _ in range(trials):
            self.batch_restart_if_done(folder)
            before = set(self.own_files(folder))
            process = self.start(folder, ["R"])
            self.stop_at_random(process, self.batch_time * 1.1, signal.SIGINT)
            if self.rng.random() < 0.5:
                self.stop_in_save(process, folder, signal.SIGINT, before)
            process.wait()
            stray += self.strays(folder)
            bad += not self.batch_pair_is_one(folder)
        shutil.rmtree(folder)
        return bad, stray

    def batch_kill(self, trials):
        folder = self.batch_folder()
        bad = stray = 0
        for _ in range(trials):
            self.batch_restart_if_done(folder)
            process = self.start(folder, ["R"])
            self.stop(process, folder, self.batch_time * 1.1, signal.SIGKILL)
            process.wait()
            self.run(folder, ["R", "/DEMO"])
            bad += not self.batch_pair_is_one(folder)
            # The next run that saves the name, stopped in order.
            self.batch_restart_if_done(folder)
            follow = self.start(folder, ["R"])
            self.stop_at_random(follow, self.batch_time * 1.1, signal.SIGINT)
            follow.wait()
            stray += self.strays(folder)
            bad += not self.batch_pair_is_one(folder)
        shutil.rmtree(folder)
        return bad, stray

    def two_runs(self, trials):
        folder = self.batch_folder()
        bad = stray = 0
        for _ in range(trials):
            self.batch_restart_if_done(folder)
            first = self.start(folder, ["R"])
            time.sleep(self.rng.uniform(0, 0.01))
            second = self.start(folder, ["R"])
            # Stopped with Ctrl-C at random, so the saves land anywhere.
            self.stop_at_random(first, self.batch_time * 1.1, signal.SIGINT)
            self.stop_at_random(second, self.batch_time * 0.2, signal.SIGINT)
            first.wait()
            second.wait()
            stray += self.strays(folder)
            bad += not self.batch_pair_is_one(folder)
        shutil.rmtree(folder)
        return bad, stray

    # --- Draw Fractal's save -------------------------------------------
    def save_kill(self, trials):
        folder = tempfile.mkdtemp(prefix="vessantor-kill-")
        pairs = {}
        times = []
        for limit in (40, 41):
            with open(os.path.join(folder, "keys-%d.txt" % limit), "w") as f:
                f.write(dialog_keys(limit))
            times.append(self.timed(folder, ["--headless", "--keys", "keys-%d.txt" % limit]))
            pairs[limit] = self.pair_bytes(folder)
        if pairs[40] == pairs[41] or pairs[40][0] == pairs[41][0]:
            sys.exit("the two saves give the same picture")
        longest = max(times) * 1.1
        bad = stray = 0
        current = 41
        for _ in range(trials):
            other = 40 if current == 41 else 41
            process = self.start(folder, ["--headless", "--keys", "keys-%d.txt" % other])
            self.stop(process, folder, longest, signal.SIGKILL)
            process.wait()
            self.run(folder, ["PAIR", "/DEMO"])  # a load of the pair
            bad += self.pair_bytes(folder) not in (pairs[current], pairs[other])
            self.run(folder, ["--headless", "--keys", "keys-%d.txt" % other])
            stray += self.strays(folder)
            current = other
        shutil.rmtree(folder)
        return bad, stray

    @staticmethod
    def pair_bytes(folder):
        def read(name):
            try:
                with open(os.path.join(folder, name), "rb") as f:
                    return f.read()
            except OSError:
                return None
        return (read("PAIR.PCX"), read("PAIR.VSR"))

    # --- movies ------------------------------------------------------------
    def movie_folder(self):
        folder = tempfile.mkdtemp(prefix="vessantor-kill-")
        subprocess.run([self.vsr, "new", "DEFAULT.VSR", "MANDELBROT"], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL)
        self.run(folder, ["DEFAULT"])
        with open(os.path.join(folder, "keys.txt"), "w") as f:
            f.write(MOVIE_KEYS)
        self.movie_time = self.timed(folder, ["--headless", "--keys", "keys.txt"])
        return folder

    def movie(self, trials, sig):
        folder = self.movie_folder()
        stray = 0
        for _ in range(trials):
            process = self.start(folder, ["--headless", "--keys", "keys.txt"])
            self.stop_at_random(process, self.movie_time * 1.1, sig)
            process.wait()
            if sig == signal.SIGKILL:
                self.run(folder, ["--headless", "--keys", "keys.txt"])
            stray += self.strays(folder)
        shutil.rmtree(folder)
        return None, stray  # a movie has no pair

    def movie_user(self, trials):
        folder = self.movie_folder()
        lost = 0
        for _ in range(trials):
            with open(os.path.join(folder, "1$$$$$$.$$$"), "w") as f:
                f.write("a user's file")
            self.run(folder, ["--headless", "--keys", "keys.txt"])
            try:
                with open(os.path.join(folder, "1$$$$$$.$$$")) as f:
                    lost += f.read() != "a user's file"
            except OSError:
                lost += 1
        shutil.rmtree(folder)
        return lost


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build")
    parser.add_argument("--trials", type=int, default=300)
    parser.add_argument("--seed", type=int, default=22)
    parser.add_argument("kinds", nargs="*")
    options = parser.parse_args()
    loop = Loop(os.path.abspath(options.build), random.Random(options.seed))
    kinds = {
        "batch-int": loop.batch_int,
        "batch-kill": loop.batch_kill,
        "two-runs": loop.two_runs,
        "save-kill": loop.save_kill,
        "movie-kill": lambda n: loop.movie(n, signal.SIGKILL),
        "movie-term": lambda n: loop.movie(n, signal.SIGTERM),
        "movie-int": lambda n: loop.movie(n, signal.SIGINT),
        "movie-hup": lambda n: loop.movie(n, signal.SIGHUP),
    }
    chosen = options.kinds or list(kinds) + ["movie-user"]
    for kind in chosen:
        begin = time.monotonic()
        if kind == "movie-user":
            trials = min(options.trials, 20)
            lost = loop.movie_user(trials)
            print("%-10s trials %4d  user files lost %d  (%.0f s)" % (kind, trials, lost, time.monotonic() - begin))
        elif kind in kinds:
            bad, stray = kinds[kind](options.trials)
            print("%-10s trials %4d  bad pairs %3s  stray files %3d  (%.0f s)"
                  % (kind, options.trials, "-" if bad is None else bad, stray, time.monotonic() - begin))
        else:
            sys.exit("unknown kind " + kind)
        sys.stdout.flush()


if __name__ == "__main__":
    main()
