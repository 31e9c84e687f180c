"""The real program's walks, load and sort at 100k and 1M spells, each beside
its peer in the same round (bench/real_binary.py drives the binary):

- Mark all (Mark / Tag / All) of 1M spells after Sort by name, against the
  same Mark all in file order, in the same process;
- a spellbook (Tools / Write book, caster level 32, Intelligence 18, no
  specialist) after Sort by name, against one before it;
- a load after Sort by name (File / Load of the same index again), against
  the first load of the process;
- Sort by name, ascending, of 1M spells against `LC_ALL=C sort` of the same
  names, one a line;
- the first load of 1M records in a fresh process against `dd` reading the
  index in one block;
- each step's growth from 100k to 1M spells, as an exponent of n, against
  n log n's.

Several binaries (--binary, --before) run in turn within each round, so
their figures are side by side under the same load of the machine.
"""

import math
import statistics
import subprocess
from pathlib import Path

import real_binary

STEPS = ["first load", "mark all", "spellbook", "sort by name", "mark all after sort",
         "spellbook after sort", "load after sort"]
# n log n's exponent between 100k and 1M.
NLOGN_GROWTH = 1 + math.log10(math.log(1e6) / math.log(1e5))

# The goal rows' figures on the program before its nodes followed the
# list's order and its sort read little (main at 220b7fb: the mapped first
# load, nodes relinked by the sort), measured with this script and corpus
# beside the present program (--before), 5 rounds, 2 Jan 2027.
BEFORE = {
    "mark all after sort": 23.31,
    "spellbook after sort": 24.36,
    "load after sort": 9.34,
    "sort": 1.67,
    "first load": 0.29,
    "growth": 1.68,
}


def mark_all(s):
    s.keys("M", "T")
    return s.type("A")


def spellbook(s):
    s.keys("T", "W", "Y", "\x08")
    s.type("3")
    s.type("2")
    s.type("\r")
    s.type("\x08")
    s.type("1")
    s.type("8")
    s.type("\r")
    return s.type("N")


def load_again(s, name):
    s.keys("F", "L", "Y")
    for c in name:
        s.type(c)
    step = s.type("\r")
    s.type("\r")
    return step


def one_run(binary, corpus, index):
    """The steps of one fresh process on the index: CPU seconds by step."""
    with real_binary.Session(binary, corpus) as s:
        cpu = {"first load": real_binary.load_index(s, index).cpu}
        cpu["mark all"] = mark_all(s).cpu
        cpu["spellbook"] = spellbook(s).cpu
        cpu["sort by name"] = real_binary.sort_by_name(s).cpu
        cpu["mark all after sort"] = mark_all(s).cpu
        cpu["spellbook after sort"] = spellbook(s).cpu
        cpu["load after sort"] = load_again(s, index).cpu
    return cpu


def names_file(index: Path, out: Path):
    """The names of the index's records, one a line, as the sort sees them."""
    data = index.read_bytes()
    lines = bytearray()
    for at in range(0, len(data) - 71, 72):
        n = min(data[at], 60)
        lines += data[at + 1:at + 1 + n] + b"\n"
    out.write_bytes(bytes(lines))


def measure(binaries, corpus, rounds, out, rows):
    """binaries: [(label, path)]. Prints the rows and appends them to rows."""
    big = corpus / "100k"
    index_1m = big / "LOAD.IDX"
    names = corpus / "LOAD.NAMES"
    if not names.exists() or names.stat().st_mtime < index_1m.stat().st_mtime:
        names_file(index_1m, names)
    size = index_1m.stat().st_size
    dd = ["dd", "if=%s" % index_1m, "of=/dev/null", "bs=%d" % size, "count=1", "status=none"]
    sort_cmd = ["env", "LC_ALL=C", "sort", str(names)]
    dd_floor = statistics.median(real_binary.child_cpu(["dd", "if=/dev/null", "of=/dev/null", "status=none"],
                                                       subprocess.DEVNULL)[1] for _ in range(5))
    sort_floor = statistics.median(real_binary.child_cpu(["env", "LC_ALL=C", "sort", "/dev/null"],
                                                         subprocess.DEVNULL)[1] for _ in range(5))
    got = {label: {"100k": [], "1M": [], "dd": [], "sort": []} for label, _ in binaries}
    for _ in range(rounds):
        for label, binary in binaries:
            g = got[label]
            g["100k"].append(one_run(binary, big, "SPELLS"))
            d0 = real_binary.child_cpu(dd, subprocess.DEVNULL)[1]
            s0 = real_binary.child_cpu(sort_cmd, subprocess.DEVNULL)[1]
            g["1M"].append(one_run(binary, big, "LOAD"))
            d1 = real_binary.child_cpu(dd, subprocess.DEVNULL)[1]
            s1 = real_binary.child_cpu(sort_cmd, subprocess.DEVNULL)[1]
            g["dd"].append(statistics.mean([max(d0 - dd_floor, 1e-6), max(d1 - dd_floor, 1e-6)]))
            g["sort"].append(statistics.mean([max(s0 - sort_floor, 1e-6), max(s1 - sort_floor, 1e-6)]))

    def med(values):
        return statistics.median(values)

    out("7. The real program's walks, load and sort, 100k (SPELLS.IDX) and 1M spells (LOAD.IDX), CPU time,")
    out("   %d rounds, medians of the rounds' own ratios; %s in turn in each round" %
        (rounds, " and ".join(label for label, _ in binaries)))
    goals = [
        ("mark all 1M after Sort by name / in file order", "mark all after sort", "mark all", 1.5),
        ("spellbook 1M after Sort by name / before", "spellbook after sort", "spellbook", 1.5),
        ("load 1M after Sort by name / the first load", "load after sort", "first load", 1.5),
    ]
    out("   (before: the figures of main at 220b7fb, measured the same way)")
    for label, _ in binaries:
        g = got[label]
        m1 = g["1M"]
        out("   %s:" % label)
        out("     1M steps: " + ", ".join("%s %s" % (step, fmt(med([r[step] for r in m1]))) for step in STEPS))
        out("     100k steps: " + ", ".join("%s %s" % (step, fmt(med([r[step] for r in g["100k"]])))
                                            for step in STEPS))
        for what, a, b, goal in goals:
            ratio = med([r[a] / r[b] for r in m1])
            rows.append({"what": "real %s" % what, "binary": label, "ratio": ratio, "goal": goal,
                         "before": BEFORE[a]})
            out("     %-50s %6.2fx (before %.2fx)   goal <= %sx: %s" %
                (what, ratio, BEFORE[a], goal, verdict(ratio, goal)))
        ratio = med([r["sort by name"] / p for r, p in zip(m1, g["sort"])])
        rows.append({"what": "real Sort by name 1M / LC_ALL=C sort", "binary": label, "ratio": ratio,
                     "goal": 1.5, "grimwell_s": med([r["sort by name"] for r in m1]), "peer_s": med(g["sort"]),
                     "before": BEFORE["sort"]})
        out("     %-50s %6.2fx (before %.2fx)   goal <= 1.5x: %s   (sort %s)" %
            ("Sort by name 1M / LC_ALL=C sort of the names", ratio, BEFORE["sort"], verdict(ratio, 1.5),
             fmt(med(g["sort"]))))
        ratio = med([r["first load"] / p for r, p in zip(m1, g["dd"])])
        rows.append({"what": "real first load 1M / dd", "binary": label, "ratio": ratio, "goal": 1.5,
                     "grimwell_s": med([r["first load"] for r in m1]), "peer_s": med(g["dd"]),
                     "before": BEFORE["first load"]})
        out("     %-50s %6.2fx (before %.2fx)   goal <= 1.5x: %s   (dd %s)" %
            ("first load 1M in a fresh process / dd", ratio, BEFORE["first load"], verdict(ratio, 1.5),
             fmt(med(g["dd"]))))
        worst = 0.0
        growth = []
        for step in STEPS:
            e = math.log10(med([r[step] for r in m1]) / med([r[step] for r in g["100k"]]))
            growth.append("%s %.2f" % (step, e))
            worst = max(worst, e)
        rows.append({"what": "real growth 100k to 1M, worst exponent", "binary": label, "ratio": worst,
                     "goal": NLOGN_GROWTH + 0.1, "before": BEFORE["growth"]})
        out("     growth 100k to 1M as n^e (n log n: %.2f): %s" % (NLOGN_GROWTH, ", ".join(growth)))
        out("     %-50s %6.2f  (before %.2f)    goal <= %.2f: %s" %
            ("worst growth exponent", worst, BEFORE["growth"], NLOGN_GROWTH + 0.1,
             verdict(worst, NLOGN_GROWTH + 0.1)))
    out("")


def fmt(s):
    if s >= 1:
        return "%.2f s" % s
    return "%.1f ms" % (s * 1e3)


def verdict(ratio, goal):
    return "met" if ratio <= goal else "MISSED by %.0f%%" % ((ratio / goal - 1) * 100)
