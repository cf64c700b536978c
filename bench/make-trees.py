#!/usr/bin/env python3
"""Makes the benchmark's standard trees from a fixed seed.

For each set NAME it makes NAME/left and three right copies made with cp -a:
  same      identical;
  lastbyte  every file differs in its last byte (size and times kept);
  missing   every tenth file removed (directory times put back).
A set that is complete already is left as it is. It prints the expected line counts as JSON.

The set DEEP is two chains of single folders, DEEP_LEVELS deep, each with a file at the bottom:
DEEP/left-N and an identical DEEP/same-N for each N, made level by level through descriptors
(their paths are far longer than the system takes whole, and too deep for cp -a and rmtree).
"""

import json
import os
import random
import shutil
import subprocess
import sys

SEED = 20240601
BASE_TIME_NS = 1_600_000_000 * 10**9  # 2020-09-13, a fixed time for every entry
MIB = 1 << 20

# name: (top directories, subdirectories in each, files per directory, size range, copies)
SETS = {
    "S": dict(tops=40, subs=49, files=25, sizes=(1024, 8192), copies=("same", "lastbyte", "missing")),
    "B": dict(tops=0, subs=0, files=8, sizes=(256 * MIB, 256 * MIB), copies=("same", "lastbyte", "missing")),
    "BIG": dict(tops=400, subs=49, files=25, sizes=(1024, 8192), copies=("same",)),
    # 5,000 files in 200 directories, for the slow file systems (slow-bench.sh).
    "SLOW": dict(tops=4, subs=49, files=25, sizes=(1024, 8192), copies=("same",)),
}


def file_bytes(rng, size):
    if size <= MIB:
        return rng.randbytes(size)
    return b"".join(rng.randbytes(min(MIB, size - i)) for i in range(0, size, MIB))


def directories(layout):
    """Relative directories that hold files, in a fixed order; "" is the top."""
    if layout["tops"] == 0:
        return [""]
    dirs = []
    for t in range(layout["tops"]):
        top = f"d{t:03d}"
        dirs.append(top)
        dirs.extend(f"{top}/s{s:02d}" for s in range(layout["subs"]))
    return dirs


def make_left(root, layout, rng):
    files = []
    for d in directories(layout):
        os.makedirs(os.path.join(root, d), exist_ok=True)
        for f in range(layout["files"]):
            rel = os.path.join(d, f"f{f:02d}.dat")
            with open(os.path.join(root, rel), "wb") as out:
                out.write(file_bytes(rng, rng.randint(*layout["sizes"])))
            files.append(rel)
    # Fixed times, deepest first so that setting a directory's time is the last change in it.
    for i, rel in enumerate(files):
        t = BASE_TIME_NS + i * 10**9
        os.utime(os.path.join(root, rel), ns=(t, t))
    for d in sorted(directories(layout), key=lambda p: -p.count("/")):
        os.utime(os.path.join(root, d), ns=(BASE_TIME_NS, BASE_TIME_NS))
    return files


def put_times_back(left, right, rel):
    st = os.stat(os.path.join(left, rel))
    os.utime(os.path.join(right, rel), ns=(st.st_atime_ns, st.st_mtime_ns))


def make_copy(setdir, kind, files, layout):
    left = os.path.join(setdir, "left")
    right = os.path.join(setdir, kind)
    subprocess.run(["cp", "-a", left, right], check=True)
    if kind == "lastbyte":
        for rel in files:
            with open(os.path.join(right, rel), "r+b") as f:
                f.seek(-1, os.SEEK_END)
                last = f.read(1)[0]
                f.seek(-1, os.SEEK_END)
                f.write(bytes([last ^ 0xFF]))
            put_times_back(left, right, rel)
    elif kind == "missing":
        for rel in files[:: 10]:
            os.remove(os.path.join(right, rel))
        for d in directories(layout):
            put_times_back(left, right, d)


def expected(files, kind):
    if kind == "same":
        return {"lines": 0}
    if kind == "lastbyte":
        return {"lines": len(files), "status": "<>   "}
    return {"lines": len(files[::10]), "status": "!    "}


def make_set(folder, name):
    layout = SETS[name]
    setdir = os.path.join(folder, name)
    marker = os.path.join(setdir, ".complete")
    rng = random.Random(f"{SEED}-{name}")
    if not os.path.exists(marker):
        shutil.rmtree(setdir, ignore_errors=True)
        os.makedirs(setdir)
        files = make_left(os.path.join(setdir, "left"), layout, rng)
        for kind in layout["copies"]:
            make_copy(setdir, kind, files, layout)
        with open(marker, "w") as m:
            json.dump(files, m)
    with open(marker) as m:
        files = json.load(m)
    size = sum(os.path.getsize(os.path.join(setdir, "left", f)) for f in files)
    return {
        "files": len(files),
        "bytes": size,
        "copies": {kind: expected(files, kind) for kind in layout["copies"]},
    }


DEEP_LEVELS = (2000, 20000)


def make_chain(root, levels):
    """A chain of `levels` folders "d" below root, the deepest holding the file "f"; every time
    fixed, each folder's set once the last entry in it is made."""
    os.makedirs(root)
    fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
    for _ in range(levels):
        os.mkdir("d", dir_fd=fd)
        sub = os.open("d", os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
        os.utime(fd, ns=(BASE_TIME_NS, BASE_TIME_NS))
        os.close(fd)
        fd = sub
    f = os.open("f", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd)
    os.write(f, b"x")
    os.utime(f, ns=(BASE_TIME_NS, BASE_TIME_NS))
    os.close(f)
    os.utime(fd, ns=(BASE_TIME_NS, BASE_TIME_NS))
    os.close(fd)


def make_deep(folder):
    setdir = os.path.join(folder, "DEEP")
    marker = os.path.join(setdir, ".complete")
    if not os.path.exists(marker):
        subprocess.run(["rm", "-rf", setdir], check=True)
        os.makedirs(setdir)
        for levels in DEEP_LEVELS:
            for side in ("left", "same"):
                make_chain(os.path.join(setdir, f"{side}-{levels}"), levels)
        open(marker, "w").close()
    return {"files": 1, "bytes": 1, "levels": list(DEEP_LEVELS)}


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: make-trees.py FOLDER SET...")
    folder = sys.argv[1]
    info = {name: make_deep(folder) if name == "DEEP" else make_set(folder, name)
            for name in sys.argv[2:]}
    json.dump(info, sys.stdout)


if __name__ == "__main__":
    main()
