#!/usr/bin/env python3
"""Copies one tree onto real exFAT and FAT32 file systems and counts TALVO's lines, before and
after the rules that such a copy calls for.

    bench/fs-trial.py --check PATH/talvo-check FOLDER

The tree: 1,989 files in 40 folders, with the names people's trees hold (long, mixed case,
accented, a few that FAT and exFAT cannot hold) and times to the second (odd seconds too, a few
before 1980). The copies:

  exFAT       an exFAT image made by mkfs.exfat, mounted with exfat-fuse (on a loop device),
              written with cp -a and read where it was written;
  FAT32 same  a FAT32 image made by mkfs.vfat, written and read back with mtools (mcopy -m), in
              the same zone;
  FAT32 zone  the same image read back in a zone an hour away (written at UTC+2, read at UTC+1:
              what a FAT stick written in summer shows in winter, or on a machine in another
              zone, as Windows reads FAT's local times);
  rounded     a plain copy whose times are rounded up to even seconds, as Windows writes FAT.

For each copy it prints the lines of a run without rules, how many each reason has, and the
lines of a run with the rules that the summary proposes. Needs root (loop devices, FUSE), and the
Debian packages exfat-fuse, exfatprogs, mtools and dosfstools.
"""

import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

SEED = 20261225
FOLDERS = 40
FILES = 1989
BASE = 1_600_000_000  # 2020-09-13

# Names FAT and exFAT cannot hold, and names they hold but people trip over.
ODD_NAMES = ["a:b", "what?", 'say "hi"', "pipe|name", "trailing.", "CON", "aux.txt", "lpt1"]
COMMON = ["Report", "notes", "IMG_", "Résumé", "Übersicht", "naïve café", "Thumbs", "data"]
EXTS = [".txt", ".jpg", ".docx", ".pdf", ".csv", ".JPG", ""]


def make_tree(root):
    rng = random.Random(SEED)
    made = 0
    for f in range(FOLDERS):
        folder = os.path.join(root, f"folder {f:02d}")
        os.makedirs(folder)
        for i in range(FILES // FOLDERS + (1 if f < FILES % FOLDERS else 0)):
            if f == 0 and i < len(ODD_NAMES):
                name = ODD_NAMES[i]
            else:
                name = f"{rng.choice(COMMON)} {made:04d}{rng.choice(EXTS)}"
            path = os.path.join(folder, name)
            with open(path, "wb") as out:
                out.write(rng.randbytes(rng.randint(0, 4096)))
            # A few before 1980, which FAT cannot hold; the rest to the second, odd ones too.
            when = rng.randint(200_000_000, 300_000_000) if made % 400 == 7 else \
                BASE + rng.randint(0, 100_000_000)
            os.utime(path, (when, when))
            made += 1
        os.utime(folder, (BASE, BASE))
    os.utime(root, (BASE, BASE))


def run(args, env=None, check=True, timeout=None):
    return subprocess.run(args, env=env, check=check, timeout=timeout, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def zone(tz):
    env = dict(os.environ, TZ=tz, MTOOLS_SKIP_CHECK="1")
    return env


def talvo(check, left, right, rules=()):
    """The lines of a run and its JSON summary."""
    result = run([check, "--json-lines", "--quick", *rules, left, right], check=False)
    lines = [json.loads(line) for line in result.stdout.splitlines()]
    return [l for l in lines if l["type"] == "result"], lines[-1]


def exfat_copy(src, work):
    image = os.path.join(work, "exfat.img")
    mount = os.path.join(work, "exfat")
    os.makedirs(mount)
    run(["truncate", "-s", "256M", image])
    run(["mkfs.exfat", image])
    loop = run(["losetup", "-f", "--show", image]).stdout.strip()
    try:
        run(["mount.exfat-fuse", loop, mount])
        # cp reports the names exFAT refuses and copies the rest.
        run(["cp", "-a", src + "/.", mount], check=False)
        yield mount
    finally:
        run(["fusermount", "-u", mount], check=False)
        run(["losetup", "-d", loop], check=False)


def fat_image(src, work, written_tz):
    image = os.path.join(work, "fat.img")
    run(["truncate", "-s", "256M", image])
    run(["mkfs.vfat", "-F", "32", image])
    env = zone(written_tz)
    # One entry a call: mcopy may spin on a batch holding names it cannot take.
    for folder in sorted(os.listdir(src)):
        run(["mmd", "-i", image, "::/" + folder], env=env, check=False, timeout=10)
        for name in sorted(os.listdir(os.path.join(src, folder))):
            try:
                run(["mcopy", "-D", "s", "-m", "-i", image, os.path.join(src, folder, name),
                     "::/" + folder + "/"], env=env, check=False, timeout=10)
            except subprocess.TimeoutExpired:
                pass
    return image


def fat_read_back(image, work, read_tz, name):
    back = os.path.join(work, name)
    os.makedirs(back)
    run(["mcopy", "-s", "-m", "-i", image, "::/*", back + "/"], env=zone(read_tz), check=False,
        timeout=300)
    return back


def rounded_copy(src, work):
    copy = os.path.join(work, "rounded")
    shutil.copytree(src, copy)
    for folder, dirs, files in os.walk(copy):
        for name in files + dirs:
            path = os.path.join(folder, name)
            when = os.stat(path).st_mtime_ns // 10**9
            when += when % 2  # up to an even second
            os.utime(path, (when, when))
    return copy


def report(check, src, name, copy, rules):
    lines, summary = talvo(check, src, copy)
    reasons = {r: n for r, n in summary["reasons"].items() if n}
    after, _ = talvo(check, src, copy, rules) if rules else (lines, None)
    print(f"| {name} | {len(lines):,} | {', '.join(f'{r} {n:,}' for r, n in reasons.items()) or '-'}"
          f" | `{' '.join(rules) or '(none)'}` | {len(after):,} |")
    for advice in summary["advice"]:
        print(f"|  | {advice} | | | |")
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", required=True, help="the talvo-check to run")
    parser.add_argument("folder")
    args = parser.parse_args()
    os.makedirs(args.folder, exist_ok=True)
    work = tempfile.mkdtemp(dir=args.folder)
    try:
        src = os.path.join(work, "src")
        make_tree(src)
        print("| copy | lines | by reason | rules | lines with the rules |")
        print("|---|---|---|---|---|")
        for mount in exfat_copy(src, work):
            report(args.check, src, "exFAT (exfat-fuse)", mount,
                   ["--time-tolerance", "2", "--ignore-dir-times"])
        image = fat_image(src, work, "XXX-2")
        report(args.check, src, "FAT32 (mtools), same zone", fat_read_back(image, work, "XXX-2", "same"),
               ["--time-tolerance", "2", "--ignore-dir-times"])
        report(args.check, src, "FAT32 (mtools), read an hour off",
               fat_read_back(image, work, "XXX-1", "zone"),
               ["--time-tolerance", "2", "--time-shift", "1", "--ignore-dir-times"])
        report(args.check, src, "times rounded up to even seconds", rounded_copy(src, work),
               ["--time-tolerance", "2"])
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
