#!/usr/bin/env python3
"""Writes a race file of N races (7 to 18 runners, or K with --runners K) for
timing kelvora predict.

Usage: bench/make_race_file.py N [--runners K] > races.csv
Then:  /usr/bin/time -v build/kelvora predict races.csv --log timing.dat > /dev/null
"""
import argparse
import random
import sys

HEADER = ("date,race,class,runners,fav1,fav2,fav3,horse,class1,field1,pop1,fin1,"
          "class2,field2,pop2,fin2,class3,field3,pop3,fin3")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("races", type=int, nargs="?", default=10000)
    parser.add_argument("--runners", type=int, choices=range(7, 19), metavar="7..18")
    options = parser.parse_args()
    races = options.races
    rnd = random.Random(12)
    out = [HEADER]
    for r in range(races):
        runners = options.runners or rnd.randint(7, 18)
        favs = rnd.sample(range(1, runners + 1), 3)
        date = "2024-%02d-%02d" % (1 + r // 28 % 12, 1 + r % 28)
        for h in range(1, runners + 1):
            cells = ([date, str(1 + r % 12), str(rnd.randint(1, 5)), str(runners)] + [str(f) for f in favs]
                     if h == 1 else [""] * 7)
            cells.append(str(h))
            for _ in range(3):
                cls = rnd.randint(1, 6)
                if cls == 6:
                    cells += ["6", "", "", ""]
                else:
                    field = rnd.randint(6, 18)
                    cells += [str(cls), str(field), str(rnd.randint(1, field)), str(rnd.randint(1, field))]
            out.append(",".join(cells))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
