#!/usr/bin/env python3
"""Runs every grimwell benchmark beside its peer and prints the ratios with
their goals.

    python3 bench/compare.py [--build build-bench] [--repetitions 5] [--runs 11]
        [--before OTHER_GRIMWELL] [--walks-only]

The corpus (1k, 10k and 100k spells, and an index of 1M records) is written by
make_corpus into BUILD/corpus the first time, and again whenever the generator
changes. Timings of grimwell are in-process medians from Google Benchmark;
timings of the peers (GNU grep, cat) are medians of whole process runs with the
cost of starting the same program on empty input taken off. Where grimwell is
set against a peer (grep, index load), the two are run in turn, round after
round, so both meet the same load of the machine. Everything is read from the
page cache: each file is read once before it is timed.

The figures go to standard output and, as JSON, to BUILD/bench-results.json.
Goals that are missed are reported, not failed: the exit code is non-zero only
when a benchmark could not run.
"""

import argparse
import json
import math
import os
import platform
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import real_binary  # noqa: E402
import real_walks  # noqa: E402
import web_page  # noqa: E402

SEED = 1
SIZES = [(1000, "1k"), (10000, "10k"), (100000, "100k")]
LOAD_RECORDS = 1000000
TEXT_FILES = ["LEV_%d.TXT" % n for n in range(11)] + ["PR_%d.TXT" % n for n in range(1, 9)]
# The keywords typed at the grep prompt, and the same for GNU grep.
KEYWORDS = ["BASILISK", "SILVER MIRROR", "QUICKSILVER"]
# The real program's grep: keywords that fit most spells, and none.
REAL_GREPS = [("most spells", ["THE", "CASTER"]), ("no spell", ["WYVERN", "QUICKSAND"])]
# Their goals against GNU grep, CPU time, and after Sort by name against the
# same grep in file order.
REAL_GREP_GOALS = {"most spells": 1.0, "no spell": 1.5}
REAL_GREP_SORT_GOAL = 1.5


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


def make_corpus(build: Path) -> Path:
    root = build / "corpus"
    generator = build / "bench" / "make_corpus"
    stamp = root / "STAMP"
    want = "seed %d, generator %d" % (SEED, int(generator.stat().st_mtime))
    if stamp.exists() and stamp.read_text() == want:
        return root
    for spells, name in SIZES:
        cmd = [str(generator), "--out", str(root / name), "--spells", str(spells), "--seed", str(SEED)]
        if spells == 100000:
            cmd += ["--index-records", str(LOAD_RECORDS)]
        run(cmd, stdout=subprocess.DEVNULL)
    stamp.write_text(want)
    return root


def warm(paths):
    for p in paths:
        with open(p, "rb") as f:
            while f.read(1 << 20):
                pass


def wall_median(cmd, runs, stdout):
    times = []
    for _ in range(runs):
        t0 = time.perf_counter()
        subprocess.run(cmd, stdout=stdout, stderr=subprocess.DEVNULL, check=False)
        times.append(time.perf_counter() - t0)
    return statistics.median(times)


def google_benchmarks(build: Path, corpus: Path, repetitions: int):
    out = build / "grimwell_bench.json"
    run([str(build / "bench" / "grimwell_bench"), "--corpus=%s" % corpus,
         "--benchmark_filter=-(BM_LoadIndexFile|BM_GrepSpells/spells:100000)",
         "--benchmark_repetitions=%d" % repetitions, "--benchmark_format=json",
         "--benchmark_out=%s" % out, "--benchmark_out_format=json"],
        stdout=subprocess.DEVNULL)
    data = json.loads(out.read_text())
    medians, single, bigo, errors = {}, {}, {}, []
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            errors.append("%s: %s" % (b["name"], b.get("error_message", "")))
            continue
        agg = b.get("aggregate_name")
        if b.get("run_type") == "iteration":
            single.setdefault(b["run_name"], b)  # one repetition: no aggregates
        elif agg == "median":
            medians[b["run_name"]] = b
        elif agg == "BigO":
            bigo[b["run_name"]] = b
        elif agg == "RMS":
            bigo[b["run_name"] + "/RMS"] = b
    for name, b in single.items():
        medians.setdefault(name, b)
    return data["context"], medians, bigo, errors


def one_benchmark(build: Path, corpus: Path, name: str) -> dict:
    """One benchmark, run alone in a fresh process: its result."""
    p = subprocess.run([str(build / "bench" / "grimwell_bench"), "--corpus=%s" % corpus,
                        "--benchmark_filter=^%s$" % name, "--benchmark_format=json"],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=True)
    runs = [b for b in json.loads(p.stdout)["benchmarks"] if b.get("run_type") == "iteration"]
    if not runs or runs[0].get("error_occurred"):
        raise RuntimeError("benchmark %s did not run" % name)
    return runs[0]


def interleaved(build, corpus, name, peers, rounds):
    """grimwell's benchmark and its peers' commands in turn, rounds times, so
    that both sides meet the same load of the machine. Medians, and the last
    result of the benchmark."""
    ours, theirs, last = [], {label: [] for label in peers}, None

    def run_peers():
        for label, (cmd, stdout) in peers.items():
            t0 = time.perf_counter()
            subprocess.run(cmd, stdout=stdout, stderr=subprocess.DEVNULL, check=False)
            theirs[label].append(time.perf_counter() - t0)

    for _ in range(rounds):
        run_peers()  # the peers just before and just after grimwell
        last = one_benchmark(build, corpus, name)
        ours.append(seconds(last))
        run_peers()
    return statistics.median(ours), last, {label: statistics.median(v) for label, v in theirs.items()}


def seconds(b):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
    return b["real_time"] * scale


def fmt_time(s):
    if s >= 1:
        return "%.2f s" % s
    if s >= 1e-3:
        return "%.1f ms" % (s * 1e3)
    return "%.1f us" % (s * 1e6)


def verdict(ratio, goal):
    if ratio <= goal:
        return "met"
    return "MISSED by %.0f%%" % ((ratio / goal - 1) * 100)


def median_min(values):
    return statistics.median(values), min(values)


def real_program(build, corpus, texts, rounds, out, rows, failures, binary=None):
    """The real grimwell binary on a pseudo-terminal, each figure beside its
    peer in the same round: the grep (both keyword kinds, in file order and
    after Sort by name) beside GNU grep over the same text files, and the
    first index load of 1M records in a fresh process beside cat."""
    binary = binary or build / "grimwell"
    big = corpus / "100k"
    load_index = big / "LOAD.IDX"
    results = {}
    grep_floor = statistics.median(real_binary.child_cpu(["grep", "-F", "-i", "-c", "-e", "X", "/dev/null"],
                                                         subprocess.PIPE)[1] for _ in range(5))
    cat_floor = statistics.median(real_binary.child_cpu(["cat", "/dev/null"], subprocess.DEVNULL)[1]
                                  for _ in range(5))
    kinds = {name: {"file order": [], "after sort": [], "grep": [], "wall": [], "grep_wall": [],
                    "sorted_wall": [], "ratio": [], "sort_ratio": []} for name, _ in REAL_GREPS}
    loads, cats, load_walls, load_ratios = [], [], [], []
    for _ in range(rounds):
        with real_binary.Session(binary, big) as s:
            real_binary.load_index(s, "SPELLS")
            for sorted_run in (False, True):
                if sorted_run:
                    real_binary.sort_by_name(s)
                for name, words in REAL_GREPS:
                    cmd = ["grep", "-F", "-i", "-c"] + sum((["-e", w] for w in words), []) + [str(p) for p in texts]
                    wall, cpu = real_binary.child_cpu(cmd, subprocess.PIPE)
                    step = real_binary.grep(s, ",".join(words))
                    wall2, cpu2 = real_binary.child_cpu(cmd, subprocess.PIPE)
                    k = kinds[name]
                    k["after sort" if sorted_run else "file order"].append(step.cpu)
                    k["sorted_wall" if sorted_run else "wall"].append(step.wall)
                    peer = [max(cpu - grep_floor, 1e-6), max(cpu2 - grep_floor, 1e-6)]
                    k["grep"] += peer
                    k["grep_wall"] += [wall, wall2]
                    if not sorted_run:
                        k["ratio"].append(step.cpu / statistics.mean(peer))
                    else:
                        k["sort_ratio"].append(step.cpu / k["file order"][-1])
        cat_cpu = real_binary.child_cpu(["cat", str(load_index)], subprocess.DEVNULL)[1]
        with real_binary.Session(binary, big) as s:
            step = real_binary.load_index(s, "LOAD")
        cat_cpu2 = real_binary.child_cpu(["cat", str(load_index)], subprocess.DEVNULL)[1]
        loads.append(step.cpu)
        load_walls.append(step.wall)
        peer = [max(cat_cpu - cat_floor, 1e-6), max(cat_cpu2 - cat_floor, 1e-6)]
        cats += peer
        load_ratios.append(step.cpu / statistics.mean(peer))

    out("0. The real program: grimwell on an 80x25 pseudo-terminal (TERM=xterm-256color), keys typed")
    out("   as a user types them; CPU time of the program for the step (/proc/PID/schedstat) beside")
    out("   the peer's (user + system, less its start-up on empty input), %d rounds, median (min);" % rounds)
    out("   each ratio is the median of the rounds' own ratios (the peer run just before and after)")
    for name, words in REAL_GREPS:
        k = kinds[name]
        ours, ours_min = median_min(k["file order"])
        peer, peer_min = median_min(k["grep"])
        srt, srt_min = median_min(k["after sort"])
        ratio = statistics.median(k["ratio"])
        sort_ratio = statistics.median(k["sort_ratio"])
        goal = REAL_GREP_GOALS[name]
        rows.append({"what": "real grep 100k, keywords fitting %s, vs GNU grep (CPU)" % name,
                     "grimwell_s": ours, "peer": "grep -F -i -c", "peer_s": peer, "ratio": ratio, "goal": goal,
                     "grimwell_min_s": ours_min, "peer_min_s": peer_min,
                     "grimwell_wall_s": statistics.median(k["wall"]),
                     "peer_wall_s": statistics.median(k["grep_wall"])})
        rows.append({"what": "real grep 100k after Sort by name, keywords fitting %s, vs file order" % name,
                     "grimwell_s": srt, "peer": "grep in file order", "peer_s": ours, "ratio": sort_ratio,
                     "goal": REAL_GREP_SORT_GOAL, "grimwell_min_s": srt_min,
                     "grimwell_wall_s": statistics.median(k["sorted_wall"])})
        out("   grep of 100k spells, keywords %s (fit %s):" % (",".join(words), name))
        out("     grimwell %8s (%s)   GNU grep %8s (%s)   %5.2fx   goal <= %gx: %s" %
            (fmt_time(ours), fmt_time(ours_min), fmt_time(peer), fmt_time(peer_min), ratio, goal,
             verdict(ratio, goal)))
        out("     after Sort by name %8s (%s)   %5.2fx of file order   goal <= %gx: %s" %
            (fmt_time(srt), fmt_time(srt_min), sort_ratio, REAL_GREP_SORT_GOAL,
             verdict(sort_ratio, REAL_GREP_SORT_GOAL)))
        out("     wall, Enter to the next key wait: grimwell %s, after the sort %s; GNU grep's whole run %s" %
            (fmt_time(statistics.median(k["wall"])), fmt_time(statistics.median(k["sorted_wall"])),
             fmt_time(statistics.median(k["grep_wall"]))))
    ours, ours_min = median_min(loads)
    peer, peer_min = median_min(cats)
    ratio = statistics.median(load_ratios)
    rows.append({"what": "real first load of 1M records vs cat (CPU)", "grimwell_s": ours, "peer": "cat",
                 "peer_s": peer, "ratio": ratio, "goal": 3.0, "grimwell_min_s": ours_min, "peer_min_s": peer_min,
                 "grimwell_wall_s": statistics.median(load_walls)})
    out("   first index load of %d records (%.0f MB) in a fresh process:" %
        (LOAD_RECORDS, load_index.stat().st_size / 1e6))
    out("     grimwell %8s (%s)   cat %8s (%s)   %5.2fx   goal <= 3x: %s   (grimwell's wall %s)" %
        (fmt_time(ours), fmt_time(ours_min), fmt_time(peer), fmt_time(peer_min), ratio, verdict(ratio, 3.0),
         fmt_time(statistics.median(load_walls))))

    # Memory through load, sort and grep; the keys' bytes.
    for index, spells in (("SPELLS", 100000), ("LOAD", LOAD_RECORDS)):
        with real_binary.Session(binary, big) as s:
            start_kb = s.rss_kb("VmRSS")
            real_binary.load_index(s, index)
            if index == "SPELLS":
                # The list after the load: its window shows 16 spells, so 15 Downs move
                # the bar and the next ones scroll the list.
                downs = [s.type("\x1b[B", quiet=0.05).bytes for _ in range(20)]
                pgdns = [s.type("\x1b[6~", quiet=0.05).bytes for _ in range(5)]
            real_binary.sort_by_name(s)
            real_binary.grep(s, ",".join(REAL_GREPS[0][1]))
            hwm_kb = s.rss_kb("VmHWM")
        own = spells * (72 + 1 + 16)
        grown = (hwm_kb - start_kb) * 1024
        ratio = grown / own
        rows.append({"what": "real memory, %d spells through load, sort and grep" % spells,
                     "grown_bytes": grown, "own_bytes": own, "ratio": ratio, "goal": 1.5})
        out("   %7d spells through load, sort by name and grep: peak grows %.1f MB over %.1f MB at start; "
            "records + links %.1f MB: %.2fx   goal <= 1.5x: %s" %
            (spells, grown / 1e6, start_kb * 1024 / 1e6, own / 1e6, ratio, verdict(ratio, 1.5)))
    bar, scroll = downs[:15], downs[15:]
    out("   keys on the 100k catalogue: Down moving the bar %d..%d bytes (goal <= 200: %s), Down scrolling "
        "the list %d..%d bytes, PgDn %d..%d bytes (goal <= 2 KB: %s)" %
        (min(bar), max(bar), "met" if max(bar) <= 200 else "MISSED", min(scroll), max(scroll),
         min(pgdns), max(pgdns), "met" if max(pgdns) <= 2048 else "MISSED"))
    rows.append({"what": "real keys, Down and PgDn bytes", "down_bar_max": max(bar), "down_scroll_max": max(scroll),
                 "pgdn_max": max(pgdns)})

    # The goals, one line each, from the medians above.
    def ratio_of(what):
        return next(r["ratio"] for r in rows if r["what"] == what)

    goals = []
    for name, _ in REAL_GREPS:
        goals.append(("grep 100k, keywords fitting %s, vs GNU grep" % name,
                      ratio_of("real grep 100k, keywords fitting %s, vs GNU grep (CPU)" % name),
                      REAL_GREP_GOALS[name], "x"))
    for name, _ in REAL_GREPS:
        goals.append(("grep 100k after Sort by name vs file order, fitting %s" % name,
                      ratio_of("real grep 100k after Sort by name, keywords fitting %s, vs file order" % name),
                      REAL_GREP_SORT_GOAL, "x"))
    goals.append(("first load of 1M records vs cat (CPU)", ratio_of("real first load of 1M records vs cat (CPU)"),
                  3.0, "x"))
    for spells in (100000, LOAD_RECORDS):
        goals.append(("peak memory, %d spells, vs records + links" % spells,
                      ratio_of("real memory, %d spells through load, sort and grep" % spells), 1.5, "x"))
    # As in the terminal byte count: a Down that moves the bar (one that
    # scrolls the list redraws its 16 rows, shown above).
    goals.append(("one Down key moving the bar, bytes", max(bar), 200, " B"))
    goals.append(("one PgDn, bytes", max(pgdns), 2048, " B"))
    out("   goals (medians):")
    for what, value, goal, unit in goals:
        shown = "%.2f%s" % (value, unit) if unit == "x" else "%d%s" % (value, unit)
        out("     %-62s %9s   goal <= %s%s: %s" % (what, shown, goal, unit, verdict(value, goal)))
    out("")


# Write to a disk file of 100k tagged spells against cp of the file written,
# CPU time: the figures measured on the program before its output was
# gathered into large writes (one write(2) per field or line, each spell's
# text file opened and read again), with the same script and corpus.
WRITES = [("names", "N", 5.0), ("descriptions", "D", 10.0)]
WRITES_BEFORE = {"names": 35.9, "descriptions": 59.3}


def real_writes(binary, big, rounds, out, rows):
    """Write / Disk of the 100k spells, all tagged, as names and as
    descriptions, each beside cp of the file it wrote (run just before and
    just after in the same round, the copy going to a fresh file)."""
    cp_floor = statistics.median(real_binary.child_cpu(["cp", "/dev/null", "/dev/null"], subprocess.DEVNULL)[1]
                                 for _ in range(5))
    kinds = {name: {"ours": [], "cp": [], "ratio": [], "bytes": 0} for name, _, _ in WRITES}
    for _ in range(rounds):
        with real_binary.Session(binary, big) as s:
            real_binary.load_index(s, "SPELLS")
            real_binary.mark_all(s)
            for name, key, _ in WRITES:
                target = Path(s.dir, name.upper() + ".TXT")
                step = real_binary.write_to_disk(s, key, target.name)
                copy = Path(s.dir, "COPY")
                peer = []
                for _ in range(2):
                    peer.append(max(real_binary.child_cpu(["cp", str(target), str(copy)],
                                                          subprocess.DEVNULL)[1] - cp_floor, 1e-6))
                    copy.unlink()
                k = kinds[name]
                k["bytes"] = target.stat().st_size
                target.unlink()
                k["ours"].append(step.cpu)
                k["cp"] += peer
                k["ratio"].append(step.cpu / statistics.mean(peer))
    out("   Write / Disk of 100k tagged spells, CPU time beside cp of the file written:")
    for name, _, goal in WRITES:
        k = kinds[name]
        ours, ours_min = median_min(k["ours"])
        peer, peer_min = median_min(k["cp"])
        ratio = statistics.median(k["ratio"])
        before = WRITES_BEFORE[name]
        rows.append({"what": "real Write %s of 100k spells to disk vs cp (CPU)" % name, "grimwell_s": ours,
                     "peer": "cp", "peer_s": peer, "ratio": ratio, "goal": goal, "before": before,
                     "grimwell_min_s": ours_min, "peer_min_s": peer_min, "bytes": k["bytes"]})
        out("     %-12s grimwell %8s (%s)   cp %8s (%s) of %.1f MB   %5.2fx (before %.1fx)   goal <= %gx: %s" %
            (name, fmt_time(ours), fmt_time(ours_min), fmt_time(peer), fmt_time(peer_min), k["bytes"] / 1e6,
             ratio, before, goal, verdict(ratio, goal)))
    out("")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build-bench")
    ap.add_argument("--repetitions", type=int, default=5, help="Google Benchmark repetitions")
    ap.add_argument("--runs", type=int, default=11, help="runs of each peer command on empty input")
    ap.add_argument("--rounds", type=int, default=9, help="rounds of grimwell and its peers in turn")
    ap.add_argument("--real-rounds", type=int, default=7, help="rounds of the real program and its peers")
    ap.add_argument("--real-only", action="store_true", help="only the real program beside its peers")
    ap.add_argument("--binary", help="the grimwell binary of the real program's figures (default BUILD/grimwell)")
    ap.add_argument("--web-rounds", type=int, default=3, help="rounds of the page and the native program")
    ap.add_argument("--web-only", action="store_true", help="only the page beside the native program")
    ap.add_argument("--before", help="another grimwell binary whose walks, load and sort are measured in turn "
                                     "with --binary's, for a before and now")
    ap.add_argument("--walks-rounds", type=int, default=5, help="rounds of the real program's walks, load and sort")
    ap.add_argument("--walks-only", action="store_true", help="only the real program's walks, load and sort")
    args = ap.parse_args()
    build = Path(args.build).resolve()

    corpus = make_corpus(build)
    big = corpus / "100k"
    texts = [big / f for f in TEXT_FILES]
    load_index = big / "LOAD.IDX"
    warm(texts + [load_index, big / "SPELLS.IDX"])

    results = {"machine": {}, "rows": []}
    rows = results["rows"]
    failures = []

    lines = []
    out = lines.append
    binaries = [("now", Path(args.binary).resolve() if args.binary else build / "grimwell")]
    if args.before:
        binaries.insert(0, ("before", Path(args.before).resolve()))
    def page():
        try:
            web_page.web_page(build, corpus, args.web_rounds, out, rows, failures, binaries[-1][1])
        except (RuntimeError, OSError, ValueError, subprocess.SubprocessError) as e:
            failures.append("the page: %s" % e)

    if args.web_only:
        page()
        print("\n".join(lines + (["could not measure: " + "; ".join(failures)] if failures else [])))
        return 1 if failures else 0
    if args.walks_only:
        try:
            real_walks.measure(binaries, corpus, args.walks_rounds, out, rows)
        except (RuntimeError, OSError) as e:
            failures.append("the real program's walks: %s" % e)
        print("\n".join(lines + (["could not measure: " + "; ".join(failures)] if failures else [])))
        return 1 if failures else 0
    try:
        binary = Path(args.binary).resolve() if args.binary else None
        real_program(build, corpus, texts, args.real_rounds, out, rows, failures, binary)
        real_writes(binary or build / "grimwell", big, args.real_rounds, out, rows)
        real_walks.measure(binaries, corpus, args.walks_rounds, out, rows)
    except (RuntimeError, OSError) as e:
        failures.append("the real program: %s" % e)
    page()
    if args.real_only:
        print("\n".join(lines + (["could not measure: " + "; ".join(failures)] if failures else [])))
        return 1 if failures else 0
    real_lines = list(lines)

    # ---- in-process benchmarks ----
    context, med, bigo, errors = google_benchmarks(build, corpus, args.repetitions)
    failures += errors

    def m(name):
        b = med.get(name)
        if b is None:
            failures.append("no result for " + name)
        return b

    # ---- the comparisons with peers, taken in turn ----
    text_bytes = sum(p.stat().st_size for p in texts)
    keys = sum((["-e", k] for k in KEYWORDS), [])
    grep_cmd = ["grep", "-F", "-i", "-c"] + keys + [str(p) for p in texts]
    # grep's output goes to a pipe: with /dev/null as its output GNU grep stops
    # reading each file at its first match.
    devnull = open(os.devnull, "wb")
    grep_floor = wall_median(["grep", "-F", "-i", "-c"] + keys + ["/dev/null"], args.runs, subprocess.PIPE)
    cat_floor = wall_median(["cat", "/dev/null"], args.runs, devnull)
    grep_ours, g, grep_peers = interleaved(
        build, corpus, "BM_GrepSpells/spells:100000/real_time",
        {"grep": (grep_cmd, subprocess.PIPE), "cat": (["cat"] + [str(p) for p in texts], devnull)}, args.rounds)
    grep_full, cat_text_full = grep_peers["grep"], grep_peers["cat"]
    grep_t, cat_text_t = max(grep_full - grep_floor, 1e-9), max(cat_text_full - cat_floor, 1e-9)
    load_ours, _, load_peers = interleaved(build, corpus, "BM_LoadIndexFile/real_time",
                                        {"cat": (["cat", str(load_index)], devnull)}, args.rounds)
    cat_idx_full = load_peers["cat"]
    cat_idx_t = max(cat_idx_full - cat_floor, 1e-9)
    grep_out = subprocess.run(grep_cmd, stdout=subprocess.PIPE, check=False, text=True).stdout
    grep_lines = sum(int(line.rsplit(":", 1)[1]) for line in grep_out.splitlines() if ":" in line)

    grep_version = subprocess.run(["grep", "--version"], stdout=subprocess.PIPE, text=True).stdout.splitlines()[0]
    results["machine"] = {
        "cpu": platform.processor() or context.get("host_name", ""),
        "cpus": context.get("num_cpus"),
        "mhz": context.get("mhz_per_cpu"),
        "load_avg": context.get("load_avg"),
        "date": context.get("date"),
        "kernel": platform.release(),
        "grep": grep_version,
        "locale": os.environ.get("LC_ALL") or os.environ.get("LANG", ""),
        "library_build_type": context.get("library_build_type"),
    }
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    results["machine"]["cpu"] = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass

    def row(what, ours, peer_name, peer, goal, extra=None):
        ratio = ours / peer if peer else float("inf")
        r = {"what": what, "grimwell_s": ours, "peer": peer_name, "peer_s": peer, "ratio": ratio, "goal": goal}
        if extra:
            r.update(extra)
        rows.append(r)
        return r

    lines = []
    out = lines.append
    mach = results["machine"]
    out("grimwell benchmarks: %s, %s cpus at %s MHz, load average %s, %s" %
        (mach["cpu"], mach["cpus"], mach["mhz"], ", ".join("%.1f" % x for x in mach["load_avg"] or []), mach["date"]))
    out("corpus: seed %d; 100k spells = %.1f MB of spell text in 19 files; LOAD.IDX = %d records (%.0f MB)" %
        (SEED, text_bytes / 1e6, LOAD_RECORDS, load_index.stat().st_size / 1e6))
    out("peers: %s (locale %s), cat; times are medians, peers less their start-up on empty input" %
        (grep_version, mach["locale"] or "unset"))
    out("")
    lines += real_lines

    # 1. grep
    out("1. Keyword grep over 100k spells, keywords %s" % ", ".join(KEYWORDS))
    ours = grep_ours
    r = row("grep 100k vs GNU grep", ours, "grep -F -i -c", grep_t, 1.5,
            {"spells_tagged": g.get("spells_tagged"), "grep_matching_lines": grep_lines})
    row("grep 100k vs cat", ours, "cat", cat_text_t, None)
    out("   GrepSpells            %10s   (%d spells tagged)" % (fmt_time(ours), g.get("spells_tagged", 0)))
    out("   GNU grep -F -i -c     %10s   (%d matching lines; %s whole run, %s start-up)" %
        (fmt_time(grep_t), grep_lines, fmt_time(grep_full), fmt_time(grep_floor)))
    out("   cat > /dev/null       %10s" % fmt_time(cat_text_t))
    out("   grimwell / GNU grep   %9.2fx   goal <= 1.5x: %s" % (r["ratio"], verdict(r["ratio"], 1.5)))
    out("   grimwell / cat        %9.2fx" % (ours / cat_text_t))
    for spells, name in SIZES[:2]:
        b = med.get("BM_GrepSpells/spells:%d/real_time" % spells)
        if b:
            out("   (GrepSpells over %s spells: %s)" % (name, fmt_time(seconds(b))))
    out("")

    # 2. index load
    raw = med.get("BM_ReadIndexBytes/real_time")
    out("2. Index load, LoadIndexFile of %d records" % LOAD_RECORDS)
    ours = load_ours
    r = row("index load 1M vs cat", ours, "cat", cat_idx_t, 3.0)
    out("   LoadIndexFile         %10s   (the run's catalogue emptied and loaded again)" % fmt_time(ours))
    out("   cat > /dev/null       %10s   (%s whole run, %s start-up)" %
        (fmt_time(cat_idx_t), fmt_time(cat_idx_full), fmt_time(cat_floor)))
    if raw:
        out("   read() in-process     %10s" % fmt_time(seconds(raw)))
    out("   grimwell / cat        %9.2fx   goal <= 3x: %s" % (r["ratio"], verdict(r["ratio"], 3.0)))
    first = subprocess.run([str(build / "bench" / "memory_peak"), str(load_index)], stdout=subprocess.PIPE, text=True)
    if first.returncode == 0:
        fresh = json.loads(first.stdout)["load_seconds"]
        results["first_load_s"] = fresh
        out("   first load of a run (fresh process, memory never touched): %s = %.2fx cat" %
            (fmt_time(fresh), fresh / cat_idx_t))
    out("")

    # 3. sort
    out("3. Sort of 100k spells, the list's sort against std::stable_sort of the records in a vector")
    for key, key_name in ((1, "level"), (2, "name")):
        for asc, sense in ((1, "ascending"), (0, "descending")):
            suffix = "/key:%d/ascending:%d/n:100000/real_time" % (key, asc)
            a, b = m("BM_ListSort" + suffix), m("BM_VectorStableSort" + suffix)
            if a and b:
                r = row("sort 100k by %s %s" % (key_name, sense), seconds(a), "std::stable_sort", seconds(b), 2.0)
                out("   by %-5s %-10s  list %9s   stable_sort %9s   %5.2fx   goal <= 2x: %s" %
                    (key_name, sense, fmt_time(seconds(a)), fmt_time(seconds(b)), r["ratio"],
                     verdict(r["ratio"], 2.0)))
    out("   growth, by name ascending (time / (n log2 n) should stay flat):")
    growth = []
    for n in (1000, 3000, 10000, 30000, 100000):
        a = med.get("BM_ListSortGrowth/key:2/ascending:1/n:%d/real_time" % n)
        b = med.get("BM_VectorStableSortGrowth/key:2/ascending:1/n:%d/real_time" % n)
        if a and b:
            per = seconds(a) / (n * math.log2(n)) * 1e9
            per_v = seconds(b) / (n * math.log2(n)) * 1e9
            growth.append({"n": n, "list_s": seconds(a), "vector_s": seconds(b)})
            out("   n=%6d  list %9s (%5.2f ns per n log n)   stable_sort %9s (%5.2f ns)" %
                (n, fmt_time(seconds(a)), per, fmt_time(seconds(b)), per_v))
    results["sort_growth"] = growth
    for name in ("BM_ListSortGrowth/real_time", "BM_VectorStableSortGrowth/real_time"):
        b, rms = bigo.get(name), bigo.get(name + "/RMS")
        if b:
            out("   %s fits %.1f ns x n log2 n, RMS of the fit %.0f%%" %
                (name.split("/")[0], b.get("real_coefficient", 0), 100 * (rms or {}).get("rms", 0)))
    out("")

    # 4. terminal
    out("4. Terminal output: bytes the terminal backend writes (80x25 pseudo-terminal)")
    term_rows = []
    for term, colorterm, label in (("xterm-256color", "truecolor", "24-bit"),
                                   ("xterm-256color", "", "256-colour"),
                                   ("xterm", "", "8-colour")):
        p = subprocess.run([str(build / "bench" / "terminal_bytes"), "--catalogue", str(corpus / "1k"),
                            "--term", term, "--colorterm", colorterm],
                           stdout=subprocess.PIPE, text=True, timeout=120)
        if p.returncode != 0:
            failures.append("terminal_bytes %s %s failed" % (term, colorterm))
            continue
        t = json.loads(p.stdout)
        steps = t["steps"]

        def pick(pred):
            return [s["bytes"] for s in steps if pred(s)]
        bar = pick(lambda s: s["key"] == "Down" and s["what"] == "bar moves one row")
        scroll = pick(lambda s: s["key"] == "Down" and s["what"] == "list scrolls")
        first = pick(lambda s: s["key"] == "(start)")
        box_open = pick(lambda s: s["what"].startswith("message box opens"))
        box_close = pick(lambda s: s["what"] == "message box closes")
        entry = {"terminal": "%s %s" % (term, label), "colour_mode": t["colour_mode"],
                 "bar_move_max": max(bar) if bar else None, "bar_move_median": statistics.median(bar) if bar else None,
                 "scroll_max": max(scroll) if scroll else None, "first_frame": first[0] if first else None,
                 "box_open": box_open[0] if box_open else None, "box_close": box_close[0] if box_close else None,
                 "steps": steps}
        term_rows.append(entry)
        ok = entry["bar_move_max"] is not None and entry["bar_move_max"] <= 200
        out("   %-26s bar move %3s..%3s B (goal <= 200: %s)   scroll %s B   box open %s B, close %s B   "
            "first frame %s B" % ("%s (%s)" % (term, label), min(bar) if bar else "-", entry["bar_move_max"],
                                  "met" if ok else "MISSED", entry["scroll_max"], entry["box_open"],
                                  entry["box_close"], entry["first_frame"]))
    results["terminal"] = term_rows
    out("")

    # 5. memory
    out("5. Memory with 100k spells loaded")
    p = subprocess.run([str(build / "bench" / "memory_peak"), str(big / "SPELLS.IDX")],
                       stdout=subprocess.PIPE, text=True)
    if p.returncode == 0:
        mem = json.loads(p.stdout)
        grown = (mem["hwm_kb"] - mem["rss_before_kb"]) * 1024
        ratio = grown / mem["own_bytes"]
        whole = mem["hwm_kb"] * 1024 / mem["own_bytes"]
        mem.update({"catalogue_ratio": ratio, "whole_process_ratio": whole})
        results["memory"] = mem
        out("   records' own bytes + links: %d x %d B = %.2f MB" %
            (mem["spells"], mem["own_bytes_per_spell"], mem["own_bytes"] / 1e6))
        out("   peak resident grows by %.2f MB (heap in use %.2f MB): %.2fx   goal <= 1.5x: %s" %
            (grown / 1e6, mem["heap_bytes"] / 1e6, ratio, verdict(ratio, 1.5)))
        out("   whole process peak %.2f MB, of which %.2f MB before loading: %.2fx of the records' bytes" %
            (mem["hwm_kb"] * 1024 / 1e6, mem["rss_before_kb"] * 1024 / 1e6, whole))
    else:
        failures.append("memory_peak failed")
    p = subprocess.run([str(build / "bench" / "terminal_bytes"), "--catalogue", str(big)],
                       stdout=subprocess.PIPE, text=True, timeout=300)
    if p.returncode == 0:
        prog = json.loads(p.stdout)
        own = 100000 * (72 + 1 + 16)
        grown = (prog["hwm_kb"] - prog["rss_at_start_kb"]) * 1024
        results["program_memory"] = {"rss_at_start_kb": prog["rss_at_start_kb"], "hwm_kb": prog["hwm_kb"],
                                     "catalogue_ratio": grown / own, "whole_process_ratio": prog["hwm_kb"] * 1024 / own}
        out("   the whole program on the terminal backend, 100k spells loaded through File / Load index:")
        out("   %.2f MB at its first key, peak %.2f MB: grows %.2fx the records' bytes; whole process %.2fx" %
            (prog["rss_at_start_kb"] * 1024 / 1e6, prog["hwm_kb"] * 1024 / 1e6, grown / own,
             prog["hwm_kb"] * 1024 / own))
    else:
        failures.append("terminal_bytes on the 100k catalogue failed")
    out("")

    # 6. formatter and Read
    out("6. Formatter and Read (per spell, 100k catalogue)")
    for name, label in (("BM_FormatSpellText", "FormatSpellText (opens the file)"),
                        ("BM_FormatSpellTextFrom", "FormatSpellTextFrom (file held open)")):
        b = med.get(name)
        if b:
            out("   %-40s %10s" % (label, fmt_time(seconds(b))))
            rows.append({"what": label, "grimwell_s": seconds(b)})
    b = med.get("BM_ReadNextSpell/real_time")
    if b:
        per = b.get("per_spell")
        out("   %-40s %10s" % ("Read, Next spell (format and draw)", fmt_time(per)))
        rows.append({"what": "Read next spell", "grimwell_s": per})

    if failures:
        out("")
        out("could not measure: " + "; ".join(failures))
    print("\n".join(lines))
    results["report"] = lines
    (build / "bench-results.json").write_text(json.dumps(results, indent=1))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
