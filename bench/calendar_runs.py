#!/usr/bin/env python3
"""Whole kelvor batch runs on a generated GEDCOM file of 1,000,000 people.

    python3 bench/calendar_runs.py BUILD_DIR [PEOPLE]

The file (bench/tree_gedcom.cpp) is written under BUILD_DIR/tree-bench/,
as bench/tree_runs.py writes it. Each list is timed as a whole process,
alternating with the others, pinned as tree_runs.py pins them:

  first   the run with the tree cache's directory emptied first: the file
          read and its tree kept
  later   the same again: the tree from the cache

for the plain list, the CSV file, the iCalendar file and an upcoming list
of 30 days. Printed are the medians of 5 rounds and the peak resident
memory of the later runs (GNU time). The goals: the CSV file's later run
within a quarter of its first, and the peak memory of every later run
within 1.5 times the file.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tree_runs import medians, pinned, remove  # noqa: E402
from whole_runs import peak_kib, timed  # noqa: E402

ROUNDS = 5
LISTS = [
    ("plain", ["--to=plain"], "list.txt"),
    ("csv", ["--to=csv"], "list.csv"),
    ("ics", ["--to=ics"], "list.ics"),
    ("upcoming", ["--upcoming=30", "--from=2027-05-01"], "upcoming.txt"),
]


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    people = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
    work = os.path.join(build, "tree-bench")
    os.makedirs(work, exist_ok=True)
    gedcom = os.path.join(work, "people-%d.ged" % people)
    env = dict(os.environ)
    if not os.path.exists(gedcom):
        timed([os.path.join(build, "bench", "tree_gedcom"), str(people), gedcom], env)
    cache = os.path.join(work, "calendar-cache")
    env["XDG_CACHE_HOME"] = cache
    kelvor = os.path.join(build, "kelvor")
    runs = []
    for name, options, output in LISTS:
        argv = pinned([kelvor, "--batch"] + options +
                      ["--output=" + os.path.join(work, output), "--force", gedcom])
        runs.append((name + " first", argv, remove(cache)))
        runs.append((name + " later", argv, None))
    walls = medians(runs, ROUNDS, env)
    size = os.path.getsize(gedcom)
    print("%-9s %9s %9s %7s %9s %7s" % ("list", "first ms", "later ms", "later/1", "peak MB",
                                         "x file"))
    missed = []
    for name, _, _ in LISTS:
        first, later = walls[name + " first"], walls[name + " later"]
        argv = next(a for n, a, _ in runs if n == name + " later")
        peak = peak_kib(argv, env) * 1024.0
        print("%-9s %9.0f %9.0f %7.2f %9.1f %7.2f" % (name, first * 1e3, later * 1e3, later / first,
                                                     peak / 2**20, peak / size))
        if peak > 1.5 * size:
            missed.append("%s: peak memory %.2f times the file (goal 1.5)" % (name, peak / size))
        if name == "csv" and later > first / 4:
            missed.append("csv: later run %.0f ms, over a quarter of the first (%.0f ms)" %
                          (later * 1e3, first * 1e3))
    print("\nmedians of %d alternating rounds, %d people, a file of %.1f MB" %
          (ROUNDS, people, size / 1e6))
    print("every goal met" if not missed else "goals missed:\n  " + "\n  ".join(missed))


if __name__ == "__main__":
    main()
