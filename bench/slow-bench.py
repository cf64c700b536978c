#!/usr/bin/env python3
"""Runs the slow-storage benchmark over the SLOW tree (slow-bench.sh calls it, and unmounts what
is left mounted however it ends).

Each file system is mounted over FOLDER/SLOW (left and same both through it) by slowfs.sh;
"delay-apart" mounts left and same each on a 1 ms file system of its own, as a copy on another
drive or server is, so that each tree has a passthrough process of its own to answer it. In
each round every tool runs twice in a row: cold (the mount made again, so that its own caches
are empty, the page cache dropped, the tool started once over two empty local folders) and then
warm (the same run again at once). On the 1 ms file system the passthrough counts the requests
of every run. Last, strace -c counts each tool's system calls over the local tree.

With --lanes N, N rounds run at once, each on its own mount of the same tree (KIND-1, ...): a
run on the 1 ms file system spends nearly all its time waiting, so lanes save most of the time
and disturb each other little; a lane's drop of the page cache reaches the others' warm runs.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from bench import Bench, check_identical, cores, drop_caches, run_measured

HERE = os.path.dirname(os.path.abspath(__file__))
SLOWFS = os.path.join(HERE, "slowfs.sh")
KINDS = {"delay": "1 ms file system", "delay-apart": "1 ms file systems, one for each tree",
         "sshfs": "sshfs over loopback"}
TREES = ("left", "same")
CACHES = ("cold", "warm")
OURS = ["talvo-bench full", "talvo-bench full, 1 thread", "talvo-bench quick",
        "talvo-bench quick, 1 thread"]
PEERS = ["diff -rq", "rsync -rn"]
# The system calls worth naming in the table, in its order; the rest are summed.
CALLS = ["newfstatat", "openat", "getdents64", "read", "pread64", "close", "futex"]
# (row, tool, file system, cache, peer, target) of the slow-storage targets.
TARGETS = [("FULL, 1 ms file system, / diff -rq", "talvo-bench full", "delay", "warm",
            "diff -rq", 0.05),
           ("QUICK, 1 ms file system, / rsync -rn", "talvo-bench quick", "delay", "warm",
            "rsync -rn", 0.30),
           ("FULL, 1 ms file systems, one for each tree, / diff -rq", "talvo-bench full",
            "delay-apart", "warm", "diff -rq", 0.05),
           ("QUICK, 1 ms file systems, one for each tree, / rsync -rn", "talvo-bench quick",
            "delay-apart", "warm", "rsync -rn", 0.30),
           ("QUICK, sshfs cold, / rsync -rn", "talvo-bench quick", "sshfs", "cold",
            "rsync -rn", 0.25)]


def slowfs(*args):
    return subprocess.run([SLOWFS, *args], check=True, stdout=subprocess.PIPE,
                          text=True).stdout


def counted(kind):
    return kind.startswith("delay")


def mount_points(kind, mnt):
    """The mount points of one lane's file system: mnt itself, or one in it for each tree."""
    return [os.path.join(mnt, tree) for tree in TREES] if kind == "delay-apart" else [mnt]


def mount(kind, source, mnt):
    if kind == "delay-apart":
        for tree in TREES:
            slowfs("mount", "delay", os.path.join(source, tree), os.path.join(mnt, tree))
    else:
        slowfs("mount", kind, source, mnt)


def counts(kind, mnt):
    """The requests since the last call, by operation, of all the lane's mounts together."""
    total = {}
    for point in mount_points(kind, mnt):
        for op, n in json.loads(slowfs("counts", point)).items():
            total[op] = total.get(op, 0) + n
    return total


def tools(bench, left, right):
    return [
        ("talvo-bench full", bench.talvo(left, right)),
        ("talvo-bench full, 1 thread", bench.talvo(left, right, jobs=1)),
        ("talvo-bench quick", bench.talvo(left, right, quick=True)),
        ("talvo-bench quick, 1 thread", bench.talvo(left, right, quick=True, jobs=1)),
        ("diff -rq", ["diff", "-rq", left, right]),
        ("rsync -rn", ["rsync", "-rn", left + "/", right + "/"]),
    ]


def timed(name, argv, files):
    seconds, _, out, err, code = run_measured(argv)
    if code != 0:
        sys.exit(f"{name} failed ({code}): {err.strip()}")
    if name.startswith("talvo-bench"):
        check_identical(name, out, files)
    return seconds


def measure(bench, kind, mnt, files, runs):
    """Seconds by (tool, cache), and on the delay mount the request counts of every run."""
    left, right = os.path.join(mnt, "left"), os.path.join(mnt, "same")
    seconds, requests = {}, {}
    for round_ in range(runs):
        for name, argv in tools(bench, left, right):
            for point in mount_points(kind, mnt):
                slowfs("remount", point)
            drop_caches()
            bench.start_once(argv, left, right)
            for cache in CACHES:
                if counted(kind):
                    counts(kind, mnt)  # starts counting from nothing
                seconds.setdefault((name, cache), []).append(timed(name, argv, files))
                if counted(kind):
                    requests.setdefault((name, cache), []).append(counts(kind, mnt))
        print(f"  {mnt} round {round_ + 1} of {runs} done", file=sys.stderr)
    return seconds, requests


def measure_lanes(args, kind, source):
    """Runs the rounds on args.lanes mounts at once; the seconds and requests of all of them."""
    lanes = min(args.lanes, args.runs)
    shares = [args.runs // lanes + (1 if i < args.runs % lanes else 0) for i in range(lanes)]

    def lane(i):
        bench = Bench(argparse.Namespace(bin=args.bin, trees=args.trees, runs=args.runs,
                                         cold=True))
        bench.logs = os.path.join(bench.logs, f"{kind}-{i + 1}")  # each lane its own logs
        os.makedirs(bench.logs, exist_ok=True)
        mnt = os.path.join(args.mounts, f"{kind}-{i + 1}")
        mount(kind, source, mnt)
        try:
            return measure(bench, kind, mnt, args.files, shares[i])
        finally:
            for point in mount_points(kind, mnt):
                slowfs("umount", point)

    seconds, requests = {}, {}
    with ThreadPoolExecutor(lanes) as pool:
        for lane_seconds, lane_requests in pool.map(lane, range(lanes)):
            for key, values in lane_seconds.items():
                seconds.setdefault(key, []).extend(values)
            for key, values in lane_requests.items():
                requests.setdefault(key, []).extend(values)
    return seconds, requests


def strace_counts(bench, left, right):
    """Each tool's system calls over the local tree, all threads and processes, by name."""
    found = {}
    for name, argv in tools(bench, left, right):
        with tempfile.NamedTemporaryFile("r") as out:
            subprocess.run(["strace", "-f", "-c", "-o", out.name] + argv, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            calls = {}
            for line in out.read().splitlines():
                cells = line.split()
                # % time, seconds, usecs/call, calls, [errors], syscall
                if len(cells) >= 5 and cells[3].isdigit() and not line.startswith("100.00"):
                    calls[cells[-1]] = int(cells[3])
            found[name] = calls
    return found


def fmt(values):
    return f"{statistics.median(values):.2f}"


def spread(values):
    return f"{min(values):.2f} to {max(values):.2f}"


def print_times(kind, files, seconds, requests, runs):
    print(f"\n### {KINDS[kind]}: {files:,} files in 200 folders, identical right copy; "
          f"{cores()} cores (medians of {runs} runs)\n")
    head = ["tool", "cold s", "warm s", "cold runs", "warm runs"]
    head += [f"/ {p} {c}" for p in PEERS for c in CACHES]
    if requests:
        head += ["requests cold", "requests warm"]
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
    for name in OURS + PEERS:
        cells = [name] + [fmt(seconds[(name, c)]) for c in CACHES]
        cells += [spread(seconds[(name, c)]) for c in CACHES]
        for p in PEERS:
            for c in CACHES:
                ratio = statistics.median(seconds[(name, c)]) / \
                    statistics.median(seconds[(p, c)])
                cells.append(f"{ratio:.2f}" if name in OURS else "")
        if requests:
            cells += [f"{statistics.median(sum(r.values()) for r in requests[(name, c)]):,.0f}"
                      for c in CACHES]
        print("| " + " | ".join(cells) + " |")


def print_requests(kind, requests):
    """The warm runs' requests by operation (the median run's, by total)."""
    ops = sorted({op for runs in requests.values() for r in runs for op in r})
    print(f"\n### Requests on the {KINDS[kind]} by operation (warm, the run with the median "
          "total)\n")
    print("| tool | " + " | ".join(ops) + " | all |")
    print("|" + "---|" * (len(ops) + 2))
    for name in OURS + PEERS:
        runs = sorted(requests[(name, "warm")], key=lambda r: sum(r.values()))
        r = runs[len(runs) // 2]
        print(f"| {name} | " + " | ".join(f"{r.get(op, 0):,}" for op in ops) +
              f" | {sum(r.values()):,} |")


def print_calls(found, files):
    print(f"\n### System calls over the local tree (strace -f -c, one run each, {files:,} "
          "pairs)\n")
    print("| tool | " + " | ".join(CALLS) + " | other | all | per pair |")
    print("|" + "---|" * (len(CALLS) + 4))
    for name, calls in found.items():
        other = sum(n for call, n in calls.items() if call not in CALLS)
        total = sum(calls.values())
        print(f"| {name} | " + " | ".join(f"{calls.get(c, 0):,}" for c in CALLS) +
              f" | {other:,} | {total:,} | {total / files:.1f} |")


def print_targets(results):
    print(f"\n### Targets ({cores()} cores)\n")
    print("| target | measured | met |")
    print("|---|---|---|")
    for text, name, kind, cache, peer, limit in TARGETS:
        if kind not in results:
            print(f"| {text} <= {limit} | not measured | - |")
            continue
        seconds = results[kind]
        value = statistics.median(seconds[(name, cache)]) / \
            statistics.median(seconds[(peer, cache)])
        print(f"| {text} <= {limit} | {value:.3f} | {'yes' if value <= limit else 'NO'} |")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--bin", required=True, help="folder holding talvo-bench")
    p.add_argument("--trees", required=True, help="the folder holding SLOW (make-trees.py)")
    p.add_argument("--mounts", required=True, help="where the mount points go")
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--kinds", default="delay,sshfs")
    p.add_argument("--files", type=int, required=True)
    p.add_argument("--lanes", type=int, default=1, help="rounds run at once, one mount each")
    args = p.parse_args()
    bench = Bench(argparse.Namespace(bin=args.bin, trees=args.trees, runs=args.runs, cold=True))
    source = os.path.join(args.trees, "SLOW")
    print(f"# talvo slow-storage benchmark, {cores()} cores to run on ({os.cpu_count()} in the "
          f"machine), {args.runs} runs each, cold and warm, {args.lanes} at once")
    results = {}
    for kind in args.kinds.split(","):
        seconds, requests = measure_lanes(args, kind, source)
        results[kind] = seconds
        print_times(kind, args.files, seconds, requests, args.runs)
        if requests:
            print_requests(kind, requests)
        with open(os.path.join(bench.logs, f"slow-{kind}.json"), "w") as f:
            json.dump({"seconds": {f"{n} {c}": v for (n, c), v in seconds.items()},
                       "requests": {f"{n} {c}": v for (n, c), v in requests.items()}}, f)
    print_calls(strace_counts(bench, os.path.join(source, "left"), os.path.join(source, "same")),
                args.files)
    print_targets(results)


if __name__ == "__main__":
    main()
