#!/usr/bin/env python3
"""birthdays_baseline.py FILE.ged OUTPUT: what a user could write in a few
lines of Python: read a GEDCOM file, take each individual's first dated
birth within kelvor's default years (100 to this year), and write them
sorted by month, day and year, one line each ("12 JAN 1712<TAB>Surname,
Given"): the same people as kelvor's list of all birthdays. The baseline of
the tree's benchmarks; it reads plain "D MON YYYY" dates only, as the
generated files have."""
import sys
import time

MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]


def main():
    births = []
    name = None
    in_birth = False
    birth = None

    def close():
        if birth is not None:
            births.append((birth, name or ("", "")))

    with open(sys.argv[1], encoding="utf-8") as f:
        for line in f:
            level, _, rest = line.rstrip("\r\n").partition(" ")
            tag, _, value = rest.partition(" ")
            if level == "0":
                close()
                name, birth, in_birth = None, None, False
            elif level == "1":
                in_birth = tag == "BIRT" and birth is None
                if tag == "NAME" and name is None:
                    given, _, surname = value.partition("/")
                    name = (surname.partition("/")[0].strip(), given.strip())
            elif level == "2" and in_birth and tag == "DATE":
                day, month, year = value.split()
                birth = (MONTHS.index(month) + 1, int(day), int(year))
                in_birth = False
        close()
    this_year = time.localtime().tm_year
    births = [b for b in births if 100 <= b[0][2] <= this_year]
    births.sort(key=lambda b: b[0])
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        for (month, day, year), (surname, given) in births:
            out.write("%d %s %d\t%s, %s\n" % (day, MONTHS[month - 1], year, surname, given))


if __name__ == "__main__":
    main()
