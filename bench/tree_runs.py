#!/usr/bin/env python3
"""kelvor's batch runs on GEDCOM files of 1,000 to 1,000,000 people.

    python3 bench/tree_runs.py BUILD_DIR [LARGEST]

Generated files (bench/tree_gedcom.cpp: names in six scripts, places of
five parts, marriages, deaths, every birth dated to the day) are written
under BUILD_DIR/tree-bench/, with the royal tree beside them. Each whole
process is timed alternating with the others, on cores 12 and 13 when the
machine has them, with a cache (XDG_CACHE_HOME) and settings of the
bench's own:

  floor   io_floor: reads the file, writes as many bytes as the CSV file
  first   kelvor --batch --events=all-birthdays --to=csv --output=FILE
          --force GEDCOM, the cache emptied before each run: the file read
          and its tree kept
  later   the same again, the cache kept: a later run
  plain   the plain list (--to=plain), the cache emptied (plain 1st) and
          kept (plain): what opening the file costs without the CSV file
  python  birthdays_baseline.py, what a user could write: the same people
          sorted

Before any run is timed, its list is counted: the CSV file's data rows (read
by Python's csv), the plain list's lines of a birthday and Python's lines
must each be the births of the file dated to the day within the default
years (--after=100, --before=this year), as tree_gedcom counts them as it
writes (dated_births below for the royal tree), and the later run's CSV file
the first one's bytes. A file whose runs list other
people is reported loudly and not timed, and the bench then exits with 1.

Printed are the medians, the first run over the floor, the later run over
the first, Python over the first run, the peak resident memory of the first
and of the later run (GNU time) over the file's size, and the goals, each
met or missed: the first open of 1,000,000 people within 10 times the
floor and under 2 s; a later run within a quarter of the first; peak memory
within 1.5 times the file; time and memory linear in the people from 1,000
to 1,000,000; the royal tree's first open under 25 ms and a later run under
8 ms; 1,000,000 people at least 20 times faster than Python.
"""
import csv
import filecmp
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from whole_runs import ROYAL, peak_kib, timed  # noqa: E402

SIZES = [1000, 10000, 100000, 1000000]
LARGEST_GOALS = 1000000
CORES = {12, 13}
AFTER = 100
BEFORE = time.localtime().tm_year
# A step ten times the people may take this much more than ten times the
# time or memory and still count as linear.
LINEAR_SLACK = 1.25
# A plain list's line of a birthday begins with its date: " 1 Jan 1710".
PLAIN_BIRTHDAY = re.compile(rb"^ ?\d{1,2} [A-Z][a-z]{2} +\d+ ", re.MULTILINE)


def pinned(argv):
    taskset = shutil.which("taskset")
    if taskset and CORES <= os.sched_getaffinity(0):
        return [taskset, "-c", ",".join(str(c) for c in sorted(CORES))] + argv
    return argv


def medians(runs, rounds, env):
    """Runs each (name, argv, before, rounds of its own) in turn, round by
    round; a run's `before` is called ahead of each of its runs, untimed,
    and a run with fewer rounds of its own takes part in the first ones.
    Median walls."""
    walls = {name: [] for name, _, _, _ in runs}
    for round_number in range(rounds):
        for name, argv, before, own_rounds in runs:
            if round_number >= own_rounds:
                continue
            if before:
                before()
            wall, _, code = timed(argv, env)
            if code != 0:
                sys.exit("a run failed: " + " ".join(argv))
            walls[name].append(wall)
    return {name: statistics.median(times) for name, times in walls.items() if times}


def remove(path):
    def run():
        shutil.rmtree(path, ignore_errors=True)
    return run


def run_once(argv, env):
    """Runs argv untimed; exits the bench with its standard error when it
    fails."""
    done = subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if done.returncode != 0:
        sys.exit("a run failed (exit %d): %s\n%s" %
                 (done.returncode, " ".join(argv), done.stderr.decode(errors="replace")))


def csv_rows(path):
    with open(path, newline="", encoding="utf-8-sig", errors="replace") as f:
        return sum(1 for _ in csv.reader(f)) - 1


def plain_rows(path):
    with open(path, "rb") as f:
        return len(PLAIN_BIRTHDAY.findall(f.read()))


def text_lines(path):
    with open(path, "rb") as f:
        return sum(1 for _ in f)


class Runs:
    """The runs of one file and where they write."""

    def __init__(self, build, work, gedcom):
        self.csv = os.path.join(work, "list.csv")
        self.plain_out = os.path.join(work, "list.txt")
        self.python_out = os.path.join(work, "python.txt")
        self.cache = os.path.join(work, "cache")
        kelvor = [os.path.join(build, "kelvor"), "--batch", "--events=all-birthdays", "--force"]
        self.kelvor = pinned(kelvor + ["--to=csv", "--output=" + self.csv, gedcom])
        self.plain = pinned(kelvor + ["--to=plain", "--output=" + self.plain_out, gedcom])
        baseline = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "birthdays_baseline.py")
        self.python = pinned([sys.executable, baseline, gedcom, self.python_out])
        self.floor_argv = lambda size: pinned([
            os.path.join(build, "bench", "io_floor"), os.path.join(work, "floor.txt"),
            str(size), gedcom])


def counted(runs, env, work, with_python):
    """Runs each list once and counts its people: {"first": rows, ...};
    "same" says whether the later CSV file is the first one's bytes."""
    remove(runs.cache)()
    run_once(runs.kelvor, env)
    first_csv = os.path.join(work, "first.csv")
    shutil.copyfile(runs.csv, first_csv)
    rows = {"first": csv_rows(runs.csv)}
    run_once(runs.kelvor, env)
    rows["later"] = csv_rows(runs.csv)
    rows["same"] = filecmp.cmp(first_csv, runs.csv, shallow=False)
    run_once(runs.plain, env)
    rows["plain"] = plain_rows(runs.plain_out)
    if with_python:
        run_once(runs.python, env)
        rows["python"] = text_lines(runs.python_out)
    return rows


def wrong_counts(rows, expected):
    """What is wrong with the lists' counts, or None."""
    wrong = []
    if not rows["same"]:
        wrong.append("the later run's CSV file differs from the first run's")
    if expected is not None:
        for name in ("first", "later", "plain", "python"):
            if name in rows and rows[name] != expected:
                wrong.append("%s: %d rows" % (name, rows[name]))
    return "; ".join(wrong) or None


def measure(build, env, gedcom, work, rounds, python_rounds, expected):
    """(the medians and peaks of one file, None), or (the lists' counts,
    what is wrong) when its lists do not have the people they must. python_rounds 0 leaves Python
    out (royal92 is ANSEL, which the baseline does not read)."""
    runs = Runs(build, work, gedcom)
    rows = counted(runs, env, work, python_rounds > 0)
    wrong = wrong_counts(rows, expected)
    if wrong:
        return rows, wrong
    result = medians([("floor", runs.floor_argv(os.path.getsize(runs.csv)), None, rounds),
                      ("first", runs.kelvor, remove(runs.cache), rounds),
                      ("later", runs.kelvor, None, rounds),
                      ("plain_first", runs.plain, remove(runs.cache), rounds),
                      ("plain", runs.plain, None, rounds),
                      ("python", runs.python, None, python_rounds)], rounds, env)
    remove(runs.cache)()
    result["first_kib"] = peak_kib(runs.kelvor, env)
    result["later_kib"] = peak_kib(runs.kelvor, env)
    result["bytes"] = os.path.getsize(gedcom)
    result["rows"] = rows["first"]
    return result, None


FULL_DATE = re.compile(r"(?:(?:ABT|BEF|AFT|EST|CAL) +)?\d{1,2} +[A-Z]{3} +(\d{1,4})(?:/\d+)?$")


def dated_births(path):
    """The births of a GEDCOM file dated to the day within the default
    years: each individual's first birth whose date is a day, with a
    qualifier or a dual year ("ABT 9 NOV 1841", "12 JAN 1712/13"), as the
    royal tree has them."""
    count = 0
    birth = None  # None: no birth being read; False: one read already
    with open(path, encoding="latin-1") as f:
        for line in f:
            level, tag, value = (line.split(None, 2) + ["", ""])[:3]
            if level == "0":
                birth = None if value.startswith("INDI") else False
            elif level == "1" and birth is None and tag == "BIRT":
                birth = True
            elif level == "1" and birth is True:
                birth = None
            elif level == "2" and birth is True and tag == "DATE":
                date = FULL_DATE.match(value.strip())
                if date and AFTER <= int(date.group(1)) <= BEFORE:
                    count += 1
                    birth = False
    return count


def generated(build, env, work, largest):
    """(label, people, path, births the lists must have) of each generated
    file, written anew each time: tree_gedcom counts as it writes."""
    files = []
    for people in [n for n in SIZES if n <= largest]:
        path = os.path.join(work, "people-%d.ged" % people)
        made = subprocess.run([os.path.join(build, "bench", "tree_gedcom"), str(people), path,
                               str(AFTER), str(BEFORE)], env=env, capture_output=True, text=True,
                              check=True)
        files.append((str(people), people, path, int(made.stdout)))
    return files


HEADER = ("%-8s %7s %8s %8s %8s %8s %9s %8s %9s %7s %7s %6s %8s %6s %8s %6s" %
          ("people", "file MB", "rows", "floor ms", "first ms", "later ms", "plain 1st",
           "plain ms", "python ms", "1/floor", "later/1", "py/1", "1st MB", "x file", "later MB", "x file"))


def row(label, r):
    python = "%9.1f" % (r["python"] * 1e3) if "python" in r else "%9s" % "-"
    over_python = "%5.0fx" % (r["python"] / r["first"]) if "python" in r else "%6s" % "-"
    return ("%-8s %7.1f %8d %8.2f %8.2f %8.2f %9.2f %8.2f %s %7.2f %7.2f %s %8.1f %6.2f %8.1f "
            "%6.2f" %
            (label, r["bytes"] / 1e6, r["rows"], r["floor"] * 1e3, r["first"] * 1e3,
             r["later"] * 1e3, r["plain_first"] * 1e3, r["plain"] * 1e3, python, r["first"] / r["floor"],
             r["later"] / r["first"], over_python, r["first_kib"] / 1024,
             r["first_kib"] * 1024 / r["bytes"], r["later_kib"] / 1024,
             r["later_kib"] * 1024 / r["bytes"]))


def linear(sized):
    """Whether time and memory of the first run grow no faster than the
    people, step by step; (met, the numbers)."""
    met = True
    notes = []
    for (small_people, small), (big_people, big) in zip(sized, sized[1:]):
        grow = big_people / small_people * LINEAR_SLACK
        time_ratio = big["first"] / small["first"]
        memory_ratio = big["first_kib"] / small["first_kib"]
        met = met and time_ratio <= grow and memory_ratio <= grow
        notes.append("%d to %d people: time x%.1f, memory x%.1f" %
                     (small_people, big_people, time_ratio, memory_ratio))
    return met, "; ".join(notes)


def goals(results, wrong):
    """(goal, met, what was measured) of each goal; a goal whose file was
    not measured or listed the wrong people is missed."""
    def at(label):
        if label in wrong:
            return None, "wrong run, not timed"
        if label not in results:
            return None, "not measured"
        return results[label], None

    found = []
    big, why = at(str(LARGEST_GOALS))
    if big is None:
        for goal in ("1000000 people: first open within 10x the floor and under 2 s",
                     "1000000 people: later run within a quarter of the first",
                     "1000000 people: peak memory within 1.5x the file",
                     "1000000 people: at least 20x faster than Python"):
            found.append((goal, False, why))
    else:
        found.append(("1000000 people: first open within 10x the floor and under 2 s",
                      big["first"] <= 10 * big["floor"] and big["first"] < 2,
                      "%.0f ms, %.1fx the floor" % (big["first"] * 1e3,
                                                    big["first"] / big["floor"])))
        found.append(("1000000 people: later run within a quarter of the first",
                      big["later"] <= big["first"] / 4,
                      "%.0f ms, %.2f of the first" % (big["later"] * 1e3,
                                                      big["later"] / big["first"])))
        peak = max(big["first_kib"], big["later_kib"]) * 1024
        found.append(("1000000 people: peak memory within 1.5x the file",
                      peak <= 1.5 * big["bytes"],
                      "%.0f MB, %.2fx the file" % (peak / 2**20, peak / big["bytes"])))
        found.append(("1000000 people: at least 20x faster than Python",
                      big["python"] >= 20 * big["first"],
                      "%.1fx" % (big["python"] / big["first"])))
    sized = [(people, results[str(people)]) for people in SIZES if str(people) in results]
    missing = [str(people) for people in SIZES if str(people) not in results]
    if missing:
        found.append(("time and memory linear from 1000 to 1000000 people", False,
                      "not timed at " + ", ".join(missing) + " people"))
    else:
        met, notes = linear(sized)
        found.append(("time and memory linear from 1000 to 1000000 people", met, notes))
    royal, why = at("royal92")
    if royal is None:
        found.append(("royal92: first open under 25 ms, later run under 8 ms", False, why))
    else:
        found.append(("royal92: first open under 25 ms, later run under 8 ms",
                      royal["first"] < 0.025 and royal["later"] < 0.008,
                      "first %.1f ms, later %.1f ms" % (royal["first"] * 1e3,
                                                        royal["later"] * 1e3)))
    return found


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    largest = int(sys.argv[2]) if len(sys.argv) > 2 else SIZES[-1]
    work = os.path.join(build, "tree-bench")
    os.makedirs(work, exist_ok=True)
    env = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"),
               XDG_CONFIG_HOME=os.path.join(work, "config"))
    files = generated(build, env, work, largest)
    if os.path.exists(ROYAL):
        files.insert(0, ("royal92", 3010, ROYAL, dated_births(ROYAL)))
    else:
        print("royal92.ged not found at %s: the royal tree is left out" % ROYAL)

    print(HEADER)
    results = {}
    wrong = {}
    for label, people, path, expected in files:
        rounds = 5 if people >= 1000000 else 11
        python_rounds = 0 if label == "royal92" else 3 if people >= 100000 else rounds
        r, problem = measure(build, env, path, work, rounds, python_rounds, expected)
        if problem:
            wrong[label] = "%d births dated to the day, %s" % (expected, problem)
            print("%-8s WRONG RUN, NOT TIMED: %s" % (label, wrong[label]), flush=True)
            continue
        results[label] = r
        print(row(label, r), flush=True)

    print("\nmedians of alternating rounds (11, 1000000 people 5; Python 3 from 100000 people);"
          " 1 = the first run, peaks by GNU time")
    print("goals:")
    for goal, met, measured in goals(results, wrong):
        print("  %-6s %s (%s)" % ("met" if met else "MISSED", goal, measured))
    if wrong:
        print("\n" + "!" * 78)
        for label, problem in wrong.items():
            print("!! FAILURE: %s: the lists do not have the file's people (%s)" %
                  (label, problem))
        print("!" * 78)
        sys.exit(1)


if __name__ == "__main__":
    main()
