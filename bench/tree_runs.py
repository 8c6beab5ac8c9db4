#!/usr/bin/env python3
"""The family tree read from GEDCOM files of 1,000 to 1,000,000 people.

    python3 bench/tree_runs.py BUILD_DIR [LARGEST]

Generated files (bench/tree_gedcom.cpp: names in six scripts, places of
five parts, marriages, deaths) are written under BUILD_DIR/tree-bench/.
Each whole process is timed alternating with the others, on cores 12 and
13 when the machine has them:

  floor   io_floor: reads the file, writes as many bytes as the list
  parse   tree_birthdays: the file read into the tree, all birthdays
          sorted to a file
  first   the same through the tree cache (gedcom_tree_cache.h), its
          directory emptied first: the file read and its tree kept
  cached  the same again: a later run, the tree from the cache
  python  birthdays_baseline.py, what a user could write

Printed are the medians, the later run over the first, the peak resident
memory of the parse and of the cached run (GNU time), and the goals: the first open of the largest file
within 10 times the floor and under 2 s, a later run within a quarter of
the first, peak memory within 1.5 times the file, time and memory linear in
the people, the royal tree's first open under 25 ms and a later run under
8 ms, and the largest file at least 20 times faster than Python. The lists
of tree_birthdays and of Python must be the same bytes.
"""
import filecmp
import os
import shutil
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from whole_runs import ROYAL, peak_kib, timed  # noqa: E402

SIZES = [1000, 10000, 100000, 1000000]
CORES = {12, 13}


def pinned(argv):
    taskset = shutil.which("taskset")
    if taskset and CORES <= os.sched_getaffinity(0):
        return [taskset, "-c", ",".join(str(c) for c in sorted(CORES))] + argv
    return argv


def medians(runs, rounds, env):
    """Runs each (name, argv, before) in turn, `rounds` times; a run's
    `before` is called ahead of each of its runs, untimed. Median walls."""
    walls = {name: [] for name, _, _ in runs}
    for _ in range(rounds):
        for name, argv, before in runs:
            if before:
                before()
            wall, _, code = timed(argv, env)
            if code != 0:
                sys.exit("a run failed: " + " ".join(argv))
            walls[name].append(wall)
    return {name: statistics.median(times) for name, times in walls.items()}


def remove(path):
    def run():
        shutil.rmtree(path, ignore_errors=True)
    return run


def measure(build, env, gedcom, work, rounds, python_rounds):
    """The medians of one file; python_rounds 0 leaves Python out (royal92
    is ANSEL, which the baseline does not read)."""
    birthdays = os.path.join(build, "bench", "tree_birthdays")
    out = os.path.join(work, "list.txt")
    cache = os.path.join(work, "cache")
    py_out = os.path.join(work, "python.txt")
    baseline = os.path.join(os.path.dirname(os.path.abspath(__file__)), "birthdays_baseline.py")
    parse = pinned([birthdays, gedcom, out])
    first = pinned([birthdays, gedcom, out, cache])
    timed(parse, env)
    size = os.path.getsize(out)
    floor = pinned([os.path.join(build, "bench", "io_floor"), os.path.join(work, "floor.txt"),
                    str(size), gedcom])
    python = pinned([sys.executable, baseline, gedcom, py_out])
    if python_rounds:
        timed(python, env)
        if not filecmp.cmp(out, py_out, shallow=False):
            sys.exit("tree_birthdays and Python wrote other lists for " + gedcom)
    result = medians([("floor", floor, None), ("parse", parse, None),
                      ("first", first, remove(cache)), ("cached", first, None)], rounds, env)
    result["python"] = (medians([("python", python, None)], python_rounds, env)["python"]
                        if python_rounds else float("nan"))
    result["parse_kib"] = peak_kib(parse, env)
    result["cached_kib"] = peak_kib(first, env)
    result["bytes"] = os.path.getsize(gedcom)
    return result


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    largest = int(sys.argv[2]) if len(sys.argv) > 2 else SIZES[-1]
    work = os.path.join(build, "tree-bench")
    os.makedirs(work, exist_ok=True)
    env = dict(os.environ)
    files = []
    for people in [n for n in SIZES if n <= largest]:
        path = os.path.join(work, "people-%d.ged" % people)
        if not os.path.exists(path):
            timed([os.path.join(build, "bench", "tree_gedcom"), str(people), path], env)
        files.append((str(people), people, path))
    if os.path.exists(ROYAL):
        files.insert(0, ("royal92", 3010, ROYAL))
    else:
        print("royal92.ged not found at %s: the royal tree is left out" % ROYAL)

    print("%-8s %8s %8s %8s %8s %8s %7s %9s %8s %8s %7s %7s" %
          ("people", "file MB", "floor ms", "parse ms", "first ms", "cache ms", "later/1",
           "python ms", "peak MB", "x file", "cache MB", "py/run"))
    results = {}
    missed = []
    for label, people, path in files:
        rounds = 5 if people >= 1000000 else 11
        python_rounds = 0 if label == "royal92" else 3 if people >= 100000 else rounds
        r = measure(build, env, path, work, rounds, python_rounds)
        results[label] = (people, r)
        peak = r["parse_kib"] * 1024.0
        print("%-8s %8.1f %8.2f %8.2f %8.2f %8.2f %7.2f %9.1f %8.1f %8.2f %7.1f %6.0fx" %
              (label, r["bytes"] / 1e6, r["floor"] * 1e3, r["parse"] * 1e3, r["first"] * 1e3,
               r["cached"] * 1e3, r["cached"] / r["first"], r["python"] * 1e3, peak / 2**20, peak / r["bytes"],
               r["cached_kib"] / 1024.0, r["python"] / r["parse"]))
        if label == "royal92":
            if r["first"] > 0.025:
                missed.append("royal92 first open %.1f ms (goal 25 ms)" % (r["first"] * 1e3))
            if r["cached"] > 0.008:
                missed.append("royal92 later run %.1f ms (goal 8 ms)" % (r["cached"] * 1e3))
    big = [v for k, v in results.items() if k != "royal92"]
    if big:
        people, r = big[-1]
        if r["first"] > 10 * r["floor"] or r["first"] > 2:
            missed.append("%d people: first open %.0f ms, %.1f times the floor (goals 10x, 2 s)" %
                          (people, r["first"] * 1e3, r["first"] / r["floor"]))
        if r["cached"] > r["first"] / 4:
            missed.append("%d people: later run %.0f ms, over a quarter of the first" %
                          (people, r["cached"] * 1e3))
        if r["parse_kib"] * 1024 > 1.5 * r["bytes"]:
            missed.append("%d people: peak memory %.2f times the file (goal 1.5)" %
                          (people, r["parse_kib"] * 1024 / r["bytes"]))
        if r["python"] < 20 * r["first"]:
            missed.append("%d people: %.1f times faster than Python (goal 20)" %
                          (people, r["python"] / r["first"]))
        small_people, small = big[0]
        if len(big) > 1:
            per_small = small["parse"] / small_people
            per_big = r["parse"] / people
            print("\nparse time per person: %.2f us at %d, %.2f us at %d; peak memory per file "
                  "byte: %.2f at %d, %.2f at %d" %
                  (per_small * 1e6, small_people, per_big * 1e6, people,
                   small["parse_kib"] * 1024 / small["bytes"], small_people,
                   r["parse_kib"] * 1024 / r["bytes"], people))
    print("\nmedians of alternating rounds (11, the largest file 5, Python 3 from 100000 people)")
    print("every goal met" if not missed else "goals missed:\n  " + "\n  ".join(missed))


if __name__ == "__main__":
    main()
