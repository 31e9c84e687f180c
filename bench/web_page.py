"""The page (build-web/, `make web`) in headless chromium beside the native
program, in one run: the time from navigation to the main menu drawn with
the demo, a grep of the 10k corpus in the page against the native grimwell's
CPU time for the same grep of the same catalogue, and the size of what the
browser downloads to run the program (.wasm and .js, gzip -9)."""

import gzip
import json
import statistics
import subprocess
from pathlib import Path

import real_binary

ROOT = Path(__file__).resolve().parent.parent
KEYWORDS = ["THE", "CASTER"]  # keywords that fit most spells
MENU_GOAL_MS = 1500
GREP_GOAL_X = 3.0
SIZE_GOAL_KB = 500


def gzip_size(path):
    return len(gzip.compress(path.read_bytes(), compresslevel=9))


def web_page(build, corpus, rounds, out, rows, failures, binary):
    site = ROOT / "build-web"
    if not (site / "grimwell.wasm").exists():
        failures.append("the page: build-web/ is not built (make web)")
        return
    catalogue = corpus / "10k"
    subprocess.run(["bash", str(ROOT / "tests/web/modules.sh")], check=True, capture_output=True)
    native_cpu = []
    for _ in range(rounds):
        with real_binary.Session(binary, catalogue) as s:
            real_binary.load_index(s, "SPELLS")
            native_cpu.append(real_binary.grep(s, ",".join(KEYWORDS)).cpu)
    page = json.loads(subprocess.run(
        ["node", str(ROOT / "bench/web_page.mjs"), str(catalogue), ",".join(KEYWORDS), str(rounds)],
        check=True, capture_output=True, text=True, timeout=1800).stdout)
    menu = statistics.median(page["menu_ms"])
    page_cpu = statistics.median(page["grep_cpu_s"])
    page_task = statistics.median(page["grep_task_s"])
    page_wall = statistics.median(page["grep_wall_s"])
    native = statistics.median(native_cpu)
    ratio = page_cpu / native
    size = (gzip_size(site / "grimwell.wasm") + gzip_size(site / "grimwell.js")) / 1024
    out("The page in headless chromium beside the native program (medians of %d rounds)" % rounds)
    out("  navigation to the main menu drawn, a first visit with the demo  %8.0f ms" % menu)
    out("  grep of %d spells (%s): page main thread CPU %.3f s (its tasks %.3f s, clock %.3f s),"
        " native CPU %.3f s" % (page["spells"], ",".join(KEYWORDS), page_cpu, page_task, page_wall,
                                native))
    out("  grimwell.wasm + grimwell.js, gzip -9                            %8.0f KB" % size)
    goals = [("navigation to the main menu drawn", menu, MENU_GOAL_MS, " ms"),
             ("grep of 10k spells, page / native CPU time", ratio, GREP_GOAL_X, "x"),
             ("grimwell.wasm + grimwell.js gzip", size, SIZE_GOAL_KB, " KB")]
    for what, value, goal, unit in goals:
        shown = "%.2f%s" % (value, unit) if unit == "x" else "%d%s" % (value, unit)
        out("     %-62s %9s   goal <= %s%s: %s" % (what, shown, goal, unit,
                                                  "met" if value <= goal else "MISSED"))
        rows.append({"name": "web: " + what, "value": value, "goal": goal, "unit": unit.strip()})
    out("")
