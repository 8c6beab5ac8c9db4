#!/usr/bin/env python3
"""Whole kelvor processes set against the I/O floor.

    python3 bench/whole_runs.py BUILD_DIR [ROUNDS]

Each run is timed as a whole process (start, work, exit) alternating with
io_floor, a program that reads the three PAF files and writes as many bytes
as the run's list in 64 KB blocks, ROUNDS times (default 15). Printed: the
median wall and CPU time of kelvor, the median wall time of the floor and
the median of the rounds' ratios, for a database at PAF's limits (32767
individuals and 32767 marriages) and for the royal tree; then the peak
memory of the GEDCOM importer on a generated file of 30000 people.

The web calendar (--to=html) of the 32767 birthdays at PAF's limits is timed
the same way, against goals of its own: the page under 3 MB, made in under
0.5 s of wall time.

Goals: at PAF's limits both list runs within 3.5 times the floor; the royal tree's
birthdays under 10 ms of wall time; the importer's peak memory within 4
times the size of the GEDCOM file; `kelvor --version` within 1 ms of
io_floor with nothing to do (a program that loads libstdc++ and no more),
which leaves room for ncurses and nothing else: the libraries of the PDF
calendar, the iCalendar files and CUPS are loaded only by the runs that
use them.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = [
    ("all birthdays to a plain file", ["--events=all-birthdays", "--to=plain"]),
    ("all marriages with the index", ["--events=all-marriages", "--to=plain", "--index"]),
]
HTML_RUN = ("all birthdays to a web page", ["--events=all-birthdays", "--to=html", "--year=2027"])
HTML_MOST_BYTES = 3 * 1024 * 1024
HTML_MOST_WALL = 0.5
PAF_FILES = ["NAME2.DAT", "INDIV2.DAT", "MARR2.DAT"]
ROYAL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "data",
                     "royal92.ged")


def timed(argv, env):
    """Runs argv to its end; (wall seconds, CPU seconds, exit status)."""
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, env,
                             file_actions=[(os.POSIX_SPAWN_DUP2, null.fileno(), 1),
                                           (os.POSIX_SPAWN_DUP2, null.fileno(), 2)])
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - start
    return wall, usage.ru_utime + usage.ru_stime, os.waitstatus_to_exitcode(status)


def peak_kib(argv, env):
    """The peak resident size of argv in KiB, by GNU time, which forks the
    program from a small process of its own (a child spawned from this one
    would inherit this interpreter's high-water mark at its exec)."""
    with tempfile.NamedTemporaryFile("r") as report:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + argv, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        return int(report.read().split()[-1])


def bench_run(build, env, database, options, work, rounds):
    output = os.path.join(work, "list.txt")
    kelvor = [os.path.join(build, "kelvor"), "--batch", "--force", "--before=9999",
              "--output=" + output] + options + [database]
    wall, cpu, code = timed(kelvor, env)
    if code != 0:
        sys.exit("kelvor failed (exit %d): %s" % (code, " ".join(kelvor)))
    size = os.path.getsize(output)
    floor = [os.path.join(build, "bench", "io_floor"), os.path.join(work, "floor.txt"),
             str(size)] + [os.path.join(database, name) for name in PAF_FILES]
    walls, cpus, floors, ratios = [], [], [], []
    for _ in range(rounds):
        wall, cpu, code = timed(kelvor, env)
        floor_wall, _, floor_code = timed(floor, env)
        if code != 0 or floor_code != 0:
            sys.exit("a run failed")
        walls.append(wall)
        cpus.append(cpu)
        floors.append(floor_wall)
        ratios.append(wall / floor_wall)
    return (statistics.median(walls), statistics.median(cpus), statistics.median(floors),
            statistics.median(ratios), size)


def startup_walls(build, env, rounds):
    """Median wall seconds of `kelvor --version`, of io_floor with nothing
    to read or write, and of /bin/true, alternating."""
    runs = [[os.path.join(build, "kelvor"), "--version"],
            [os.path.join(build, "bench", "io_floor"), os.devnull, "0"], ["/bin/true"]]
    walls = [[] for _ in runs]
    for _ in range(max(rounds, 20)):
        for argv, times in zip(runs, walls):
            wall, _, code = timed(argv, env)
            if code != 0:
                sys.exit("a run failed: " + " ".join(argv))
            times.append(wall)
    return [statistics.median(times) for times in walls]


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    work = tempfile.mkdtemp(prefix="kelvor-whole-runs-")
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_CACHE_HOME=os.path.join(work, "cache"))
    missed = []
    try:
        subprocess.run([os.path.join(build, "bench", "bench_data"), work], check=True)
        databases = [("PAF's limits", os.path.join(work, "limit"))]
        if os.path.exists(ROYAL):
            royal = os.path.join(work, "royal92")
            subprocess.run([os.path.join(build, "kelvor-import"), ROYAL, royal], check=True,
                           stdout=subprocess.DEVNULL)
            databases.append(("royal92", royal))
        else:
            print("royal92.ged not found at %s: the royal tree is left out" % ROYAL)

        print("%-14s %-30s %10s %9s %8s %9s %6s" %
              ("database", "run", "list bytes", "wall ms", "CPU ms", "floor ms", "ratio"))
        for label, database in databases:
            for name, options in RUNS + [HTML_RUN]:
                wall, cpu, floor, ratio, size = bench_run(build, env, database, options, work,
                                                          rounds)
                print("%-14s %-30s %10d %9.1f %8.1f %9.2f %5.1fx" %
                      (label, name, size, wall * 1e3, cpu * 1e3, floor * 1e3, ratio))
                if (name, options) == HTML_RUN:
                    if label == "PAF's limits" and size > HTML_MOST_BYTES:
                        missed.append("%s, %s: %d bytes (goal 3 MB)" % (label, name, size))
                    if label == "PAF's limits" and wall > HTML_MOST_WALL:
                        missed.append("%s, %s: %.0f ms (goal 500 ms)" % (label, name, wall * 1e3))
                    continue
                if label == "PAF's limits" and ratio > 3.5:
                    missed.append("%s, %s: %.1fx the floor (goal 3.5x)" % (label, name, ratio))
                if label == "royal92" and options == RUNS[0][1] and wall > 0.010:
                    missed.append("royal92, %s: %.1f ms (goal 10 ms)" % (name, wall * 1e3))

        version, floor, true = startup_walls(build, env, rounds)
        print("\nstart-up: kelvor --version %.2f ms wall, io_floor doing nothing %.2f ms, "
              "/bin/true %.2f ms" % (version * 1e3, floor * 1e3, true * 1e3))
        if version - floor > 0.001:
            missed.append("kelvor --version %.2f ms over io_floor doing nothing (goal 1 ms)" %
                          ((version - floor) * 1e3))

        gedcom = os.path.join(work, "people.ged")
        ged_size = os.path.getsize(gedcom)
        kib = peak_kib([os.path.join(build, "kelvor-import"), "--force", gedcom,
                        os.path.join(work, "imported")], env)
        times = kib * 1024 / ged_size
        print("\nkelvor-import of %d bytes of GEDCOM (30000 people): peak %.1f MB, %.1f times "
              "the file" % (ged_size, kib / 1024, times))
        if times > 4:
            missed.append("importer peak memory %.1f times the file (goal 4)" % times)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("\nmedians of %d alternating rounds" % rounds)
    print("every goal met" if not missed else "goals missed:\n  " + "\n  ".join(missed))


if __name__ == "__main__":
    main()
