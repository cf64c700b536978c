#!/usr/bin/env python3
"""Runs the benchmark over the standard trees and prints one table (run-bench.sh calls it)."""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TIME = "/usr/bin/time"
PEERS = ["diff -rq", "cmp", "rsync -rn", "rsync -rnc", "talvo-floor", "floor --checks"]
OURS = ["talvo-bench full", "talvo-bench full, 1 thread", "talvo-bench quick",
        "talvo-bench quick, 1 thread", "window full"]
DROP_CACHES = "/proc/sys/vm/drop_caches"
# Our runs over the chains of single folders: (name, quick, jobs, count first).
DEEP_TOOLS = [("talvo-bench full", False, None, False),
              ("talvo-bench full, 1 thread", False, 1, False),
              ("talvo-bench quick", True, None, False),
              ("talvo-bench full, count first", False, None, True)]
# What the deepest chain may take at most: of the shallowest one's time, and of memory.
DEEP_TIME_RATIO = 20
DEEP_RSS_MIB = 64


def drop_caches():
    """Writes out what is dirty and drops the page cache, dentries and inodes: a cold start."""
    subprocess.run(["sync"], check=True)
    with open(DROP_CACHES, "w") as f:
        f.write("3\n")


def can_drop_caches():
    return os.geteuid() == 0 and os.access(DROP_CACHES, os.W_OK)


def cores():
    return len(os.sched_getaffinity(0))


def run_measured(argv):
    """Runs argv; returns (seconds, peak resident KiB, stdout, stderr, exit code). The peak comes
    from /usr/bin/time -f %M, which the run of every tool pays for alike."""
    errfile = tempfile.TemporaryFile()
    with tempfile.NamedTemporaryFile("r") as peak:
        start = time.perf_counter()
        proc = subprocess.run([TIME, "-f", "%M", "-o", peak.name] + argv, stdout=subprocess.PIPE,
                              stderr=errfile)
        seconds = time.perf_counter() - start
        rss = int(peak.read().split()[-1])
    errfile.seek(0)
    err = errfile.read().decode(errors="replace")
    return seconds, rss, proc.stdout.decode(errors="replace"), err, proc.returncode


def warm(path):
    """Reads every file of a tree once, so that every run sees a warm page cache."""
    buf = bytearray(1 << 20)
    for dirpath, _, files in os.walk(path):
        for name in files:
            with open(os.path.join(dirpath, name), "rb", buffering=0) as f:
                while f.readinto(buf):
                    pass


class Bench:
    def __init__(self, args):
        self.bin = args.bin
        self.trees = args.trees
        self.runs = args.runs
        self.logs = os.path.join(args.trees, "logs")
        os.makedirs(self.logs, exist_ok=True)
        self.window = os.path.join(self.bin, "talvo-window-bench")
        self.has_window = os.access(self.window, os.X_OK)
        self.cold = args.cold

    def log(self, name):
        return os.path.join(self.logs, name)

    def talvo(self, left, right, quick=False, jobs=None, count_first=False, exe="talvo-bench"):
        argv = [os.path.join(self.bin, exe)] + (["--quick"] if quick else [])
        argv += ["--jobs", str(jobs)] if jobs else []
        argv += ["--count-first"] if count_first else []
        return argv + [left, right, self.log("talvo.log"), self.log("talvo.err")]

    def commands(self, setname, left, right):
        """The tools measured on one pair of trees, each as (name, argv)."""
        tools = [
            ("talvo-bench full", self.talvo(left, right)),
            ("talvo-bench full, 1 thread", self.talvo(left, right, jobs=1)),
            ("talvo-bench quick", self.talvo(left, right, quick=True)),
            ("talvo-bench quick, 1 thread", self.talvo(left, right, quick=True, jobs=1)),
        ]
        if self.has_window:
            tools.append(("window full", [self.window, left, right, self.log("w.log"),
                                          self.log("w.err")]))
        tools.append(("diff -rq", ["diff", "-rq", left, right]))
        if setname == "B":
            loop = 'for f in "$1"/*; do cmp -s "$f" "$2/${f##*/}" || exit 1; done'
            tools.append(("cmp", ["bash", "-c", loop, "cmp", left, right]))
        tools.append(("rsync -rn", ["rsync", "-rn", left + "/", right + "/"]))
        tools.append(("rsync -rnc", ["rsync", "-rnc", left + "/", right + "/"]))
        floor = os.path.join(self.bin, "talvo-floor")
        tools.append(("talvo-floor", [floor, left, right]))
        # The floor plus the calls the program cannot leave out: the lookup on the right and the
        # regular-file check after each open.
        tools.append(("floor --checks", [floor, "--checks", left, right]))
        return tools

    def start_once(self, argv, left, right):
        """Runs a tool once over two empty folders, so that what it reads of its own (its program,
        libraries, fonts) is in memory again after the page cache was dropped."""
        empty = [os.path.join(self.logs, "empty-left"), os.path.join(self.logs, "empty-right")]
        for folder in empty:
            os.makedirs(folder, exist_ok=True)
        swap = {left: empty[0], right: empty[1], left + "/": empty[0] + "/",
                right + "/": empty[1] + "/"}
        subprocess.run([swap.get(a, a) for a in argv], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def measure(self, setname, left, right, files, size, only=None):
        tools = self.commands(setname, left, right)
        if only:
            tools = [t for t in tools if t[0] in only]
        times, rss = self.rounds(setname, tools, left, right, files)
        rows = {}
        for name in times:
            t = statistics.median(times[name])
            rows[name] = dict(seconds=t, files_s=files / t, gb_s=size / t / 1e9,
                              rss_mib=max(rss[name]) / 1024, all=times[name])
        return rows

    def rounds(self, setname, tools, left, right, files):
        """Runs every tool once per round, runs + 1 rounds, the first not counted; the seconds and
        peak resident KiB of each counted run, by tool."""
        times = {name: [] for name, _ in tools}
        rss = {name: [] for name, _ in tools}
        for round_ in range(self.runs + 1):  # the first round is not counted
            for name, argv in tools:
                if self.cold:
                    drop_caches()
                    self.start_once(argv, left, right)
                seconds, peak, out, err, code = run_measured(argv)
                if code != 0:
                    sys.exit(f"{name} failed ({code}): {err.strip()}")
                if name.startswith("window"):
                    seconds = reported_seconds(out)
                if name.startswith("talvo-bench") or name.startswith("window"):
                    check_identical(name, out, files)
                if "floor" in name and not out.startswith(f"files {files} "):
                    sys.exit(f"{name} did not see every file: {out}")
                if "floor" in name and "different 0 unopened 0" not in out:
                    sys.exit(f"{name} did not compare every file alike: {out}")
                if round_ > 0:
                    times[name].append(seconds)
                    rss[name].append(peak)
            print(f"  {setname} round {round_} done", file=sys.stderr)
        return times, rss

    def measure_deep(self, levels):
        """The chains of single folders: each of our ways of running, at each depth."""
        rows = {}
        for n in levels:
            left = os.path.join(self.trees, "DEEP", f"left-{n}")
            right = os.path.join(self.trees, "DEEP", f"same-{n}")
            tools = [(name, self.talvo(left, right, quick=quick, jobs=jobs,
                                       count_first=count_first))
                     for name, quick, jobs, count_first in DEEP_TOOLS]
            times, rss = self.rounds(f"DEEP {n}", tools, left, right, 1)
            for name in times:
                rows.setdefault(name, {})[n] = dict(seconds=statistics.median(times[name]),
                                                    rss_mib=max(rss[name]) / 1024)
        return rows

    def line_checks(self, info):
        results = []
        for setname in ("S", "B"):
            for kind in ("lastbyte", "missing"):
                want = info[setname]["copies"][kind]
                for quick in (False, True):
                    left = os.path.join(self.trees, setname, "left")
                    right = os.path.join(self.trees, setname, kind)
                    _, _, out, err, code = run_measured(self.talvo(left, right, quick))
                    if code != 0:
                        sys.exit(f"talvo-bench failed on {right}: {err}")
                    with open(self.log("talvo.log"), "rb") as f:
                        lines = f.read().split(b"\r\n")[:-1]
                    with open(self.log("talvo.err"), "rb") as f:
                        errors = f.read()
                    # Quick mode sees sizes and times only: a changed last byte is no difference.
                    n = 0 if (quick and kind == "lastbyte") else want["lines"]
                    status = want.get("status", "").encode()
                    ok = len(lines) == n and all(l.startswith(status) for l in lines) and not errors
                    results.append((f"{setname}/{kind} {'quick' if quick else 'full'}", n,
                                    len(lines), ok))
        return results


def reported_seconds(out):
    for line in out.splitlines():
        if line.startswith("seconds "):
            return float(line.split()[1])
    sys.exit("no seconds line in: " + out)


def check_identical(name, out, files):
    """A run over identical trees must have compared every file: FilesOK = FilesDone = files."""
    counters = dict(line.split()[:2] for line in out.splitlines() if len(line.split()) == 2)
    if counters.get("FilesOK") != str(files) or counters.get("FilesDone") != str(files):
        sys.exit(f"{name}: expected {files} files OK, got {counters}")


def fmt_rate(x):
    return f"{x:,.0f}" if x >= 100 else f"{x:.2f}"


def print_table(setname, info, rows, cold):
    cache = "page cache dropped before every run" if cold else "warm page cache"
    print(f"\n### {setname}: {info['files']:,} files, {info['bytes'] / 2**20:,.0f} MiB, identical "
          f"right copy, {cache}; {cores()} cores (medians of the counted runs)\n")
    peers = [p for p in PEERS if p in rows]
    head = ["tool", "median s", "files/s", "GB/s", "peak RSS MiB"] + [f"/ {p}" for p in peers]
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
    for name, r in rows.items():
        cells = [name, f"{r['seconds']:.3f}", fmt_rate(r["files_s"]), f"{r['gb_s']:.2f}",
                 f"{r['rss_mib']:.1f}"]
        for p in peers:
            cells.append(f"{r['seconds'] / rows[p]['seconds']:.2f}" if name in OURS else "")
        print("| " + " | ".join(cells) + " |")


def print_deep(rows, levels, cold):
    cache = "page cache dropped before every run" if cold else "warm page cache"
    few, many = levels[0], levels[-1]
    print(f"\n### DEEP: chains of single folders, {few:,} and {many:,} levels, identical right "
          f"copy, {cache}; {cores()} cores (medians of the counted runs)\n")
    head = ["tool"] + [f"{n:,} levels s" for n in levels] + [f"{many:,} / {few:,}"]
    head += [f"peak RSS MiB, {n:,} levels" for n in levels]
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
    for name, by in rows.items():
        cells = [name] + [f"{by[n]['seconds']:.3f}" for n in levels]
        cells += [f"{by[many]['seconds'] / by[few]['seconds']:.1f}"]
        cells += [f"{by[n]['rss_mib']:.1f}" for n in levels]
        print("| " + " | ".join(cells) + " |")
    print(f"\n### Targets over the chains\n")
    print("| target | measured | met |")
    print("|---|---|---|")
    for name, by in rows.items():
        r = by[many]["seconds"] / by[few]["seconds"]
        print(f"| {name}: {many:,} levels / {few:,} levels <= {DEEP_TIME_RATIO} | {r:.1f} | "
              f"{'yes' if r <= DEEP_TIME_RATIO else 'NO'} |")
    for name, by in rows.items():
        m = by[many]["rss_mib"]
        print(f"| peak RSS of {name} at {many:,} levels < {DEEP_RSS_MIB} MiB | {m:.1f} | "
              f"{'yes' if m < DEEP_RSS_MIB else 'NO'} |")


def ratio(rows, a, b):
    if a in rows and b in rows:
        return rows[a]["seconds"] / rows[b]["seconds"]
    return None


def print_targets(results, big, cold):
    S, B = results["S"], results["B"]
    n = cores()
    many = n >= 8
    checks = []
    if not cold:
        checks += [
            ("talvo-bench full / diff -rq on S <= 0.40 (8 cores or more)",
             ratio(S, "talvo-bench full", "diff -rq"), 0.40, many),
            ("talvo-bench full / diff -rq on B <= 0.30 (8 cores or more)",
             ratio(B, "talvo-bench full", "diff -rq"), 0.30, many),
            ("talvo-bench quick / rsync -rn on S <= 1.00 (8 cores or more)",
             ratio(S, "talvo-bench quick", "rsync -rn"), 1.00, many),
        ]
    else:
        checks += [
            ("talvo-bench full / diff -rq on S <= 0.45 (8 cores or more)",
             ratio(S, "talvo-bench full", "diff -rq"), 0.45, many),
            ("talvo-bench full / talvo-floor on B <= 1.00 (8 cores or more)",
             ratio(B, "talvo-bench full", "talvo-floor"), 1.00, many),
        ]
    for setname, rows in (("S", S), ("B", B)):
        checks.append((f"window full / talvo-bench full on {setname} <= 1.10",
                       ratio(rows, "window full", "talvo-bench full"), 1.10, True))
    for setname, rows in (("S", S), ("B", B)):
        for mode in ("full", "quick"):
            checks.append((f"talvo-bench {mode} / its 1 thread on {setname} <= 1.00 (fewer cores)",
                           ratio(rows, f"talvo-bench {mode}", f"talvo-bench {mode}, 1 thread"),
                           1.00, not many))
    trees = [("S", S), ("B", B)] + ([("BIG", big)] if big else [])
    for setname, rows in trees:
        for name in ("talvo-bench full", "window full"):
            if name in rows:
                checks.append((f"peak RSS of {name} on {setname} < 64 MiB",
                               rows[name]["rss_mib"], 64, True))
    if big:
        checks.append(("peak RSS growth S -> 500k < 10 %",
                       big["talvo-bench full"]["rss_mib"] / S["talvo-bench full"]["rss_mib"] - 1,
                       0.10, True))
    print(f"\n### Targets ({n} cores{', page cache dropped' if cold else ''})\n")
    print("| target | measured | met |")
    print("|---|---|---|")
    for text, value, limit, applies in checks:
        if value is None:
            print(f"| {text} | not measured | - |")
        elif not applies:
            print(f"| {text} | {value:.3f} | (not for {n} cores) |")
        else:
            print(f"| {text} | {value:.3f} | {'yes' if value <= limit else 'NO'} |")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--bin", required=True, help="folder holding talvo-bench and talvo-floor")
    p.add_argument("--trees", required=True)
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--big", action="store_true", help="also the 500,000-file tree")
    p.add_argument("--sets", default="S,B,DEEP")
    p.add_argument("--cold", action="store_true", help="drop the page cache before every run")
    args = p.parse_args()
    if args.cold and not can_drop_caches():
        sys.exit("--cold drops the page cache before every run, which needs root "
                 f"(writing 3 to {DROP_CACHES}); run the benchmark as root, or without --cold")
    bench = Bench(args)
    sets = args.sets.split(",")
    names = sets + (["BIG"] if args.big else [])
    deep = "DEEP" in sets
    sets = [name for name in sets if name != "DEEP"]
    print("making the trees in", args.trees, file=sys.stderr)
    made = subprocess.run([sys.executable, os.path.join(HERE, "make-trees.py"), args.trees] + names,
                          check=True, stdout=subprocess.PIPE).stdout
    info = json.loads(made)
    print(f"# talvo benchmark, {time.strftime('%Y-%m-%d %H:%M')}, {cores()} cores to run on "
          f"({os.cpu_count()} in the machine), {args.runs} counted runs each, "
          f"{'page cache dropped before every run' if args.cold else 'warm page cache'}")
    if not bench.has_window:
        print("\nwindow row skipped: no talvo-window-bench in", args.bin,
              "(the build has no window: TALVO_WITH_WINDOW is off)")
    results = {}
    for setname in sets:
        if args.cold:
            break
        for kind in info[setname]["copies"]:
            warm(os.path.join(args.trees, setname, kind))
        warm(os.path.join(args.trees, setname, "left"))
    for setname in sets:
        left = os.path.join(args.trees, setname, "left")
        right = os.path.join(args.trees, setname, "same")
        results[setname] = bench.measure(setname, left, right, info[setname]["files"],
                                         info[setname]["bytes"])
        print_table(setname, info[setname], results[setname], args.cold)
    big = None
    if args.big:
        left = os.path.join(args.trees, "BIG", "left")
        right = os.path.join(args.trees, "BIG", "same")
        if not args.cold:
            warm(left)
            warm(right)
        big = bench.measure("BIG", left, right, info["BIG"]["files"], info["BIG"]["bytes"],
                            only=["talvo-bench full", "talvo-bench quick"])
        print_table("BIG", info["BIG"], big, args.cold)
    if deep:
        levels = info["DEEP"]["levels"]
        print_deep(bench.measure_deep(levels), levels, args.cold)
    if not sets:
        return
    print("\n### Line counts over the trees that differ\n")
    print("| run | lines expected | lines written | right |")
    print("|---|---|---|---|")
    for text, want, got, ok in bench.line_checks(info):
        print(f"| {text} | {want} | {got} | {'yes' if ok else 'NO'} |")
    if "S" in results and "B" in results:
        print_targets(results, big, args.cold)


if __name__ == "__main__":
    main()
