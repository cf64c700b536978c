#!/usr/bin/python3
"""A read-only FUSE passthrough that answers every request a fixed time late: a slow file system
on demand, for measuring what each request costs a tool. bench/slowfs.sh mounts it.

    bench/delayfs.py [--delay-ms MS] [--permissions] [--control FIFO --counts FILE] SOURCE MOUNTPOINT

Threaded (many requests wait at once, as on a network mount), with every kernel cache timeout 0:
every lookup, stat and listing reaches it, so a change made in SOURCE shows at once. Each line
written to FIFO ("dump") writes the requests counted since the last one, by operation, to FILE
as JSON and starts counting again. Runs in the foreground until unmounted (fusermount -u).
Debian's python3-fusepy (module fusepy) for Debian's own python3.
"""

import argparse
import errno
import json
import os
import stat
import threading
import time

import fusepy

STAT_FIELDS = ("st_mode", "st_ino", "st_dev", "st_nlink", "st_uid", "st_gid", "st_size",
               "st_atime_ns", "st_mtime_ns", "st_ctime_ns", "st_blocks", "st_blksize")
# What the library itself calls around the requests: not answered late, not counted.
NOT_REQUESTS = ("init", "destroy")


class DelayFS(fusepy.Operations):
    use_ns = True  # times in nanoseconds, as the source has them

    def __init__(self, source, delay):
        self.source = source
        self.delay = delay
        self.counts = {}
        self.guard = threading.Lock()  # over counts

    def __call__(self, op, *args):
        if op not in NOT_REQUESTS:
            with self.guard:
                self.counts[op] = self.counts.get(op, 0) + 1
            time.sleep(self.delay)
        try:
            return super().__call__(op, *args)
        except OSError as e:
            raise fusepy.FuseOSError(e.errno or errno.EIO)

    def take_counts(self):
        with self.guard:
            counts, self.counts = self.counts, {}
        return counts

    def real(self, path):
        return os.path.join(self.source, path.lstrip("/"))

    def getattr(self, path, fh=None):
        st = os.lstat(self.real(path))
        attrs = {key: getattr(st, key) for key in STAT_FIELDS}
        for key in ("st_atime", "st_mtime", "st_ctime"):
            attrs[key] = attrs.pop(key + "_ns")
        return attrs

    # Each name with its kind, as the listings of real file systems (ext4, NFS, SMB, sshfs) give
    # it; the kind costs no request of its own.
    def readdir(self, path, fh):
        kinds = []
        with os.scandir(self.real(path)) as listing:
            for entry in listing:
                mode = (stat.S_IFLNK if entry.is_symlink()
                        else stat.S_IFDIR if entry.is_dir(follow_symlinks=False)
                        else stat.S_IFREG if entry.is_file(follow_symlinks=False) else 0)
                kinds.append((entry.name, {"st_mode": mode} if mode else None, 0))
        return [".", ".."] + kinds

    def readlink(self, path):
        return os.readlink(self.real(path))

    def open(self, path, flags):
        return os.open(self.real(path), flags)

    def read(self, path, size, offset, fh):
        return os.pread(fh, size, offset)

    def release(self, path, fh):
        os.close(fh)

    def statfs(self, path):
        st = os.statvfs(self.real(path))
        return {key: getattr(st, key) for key in dir(st) if key.startswith("f_")}


def serve_counts(fs, control, counts_file):
    """Answers each line written to the control FIFO with the counts so far, written whole."""
    while True:
        with open(control) as fifo:
            for _ in fifo:
                with open(counts_file + ".part", "w") as out:
                    json.dump(fs.take_counts(), out)
                os.replace(counts_file + ".part", counts_file)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--delay-ms", type=float, default=1.0)
    p.add_argument("--control", help="a FIFO: each line written to it dumps the counts")
    p.add_argument("--counts", help="where the counts go")
    p.add_argument("--permissions", action="store_true",
                   help="the kernel checks each caller's permissions (one more request a check)")
    p.add_argument("source")
    p.add_argument("mountpoint")
    args = p.parse_args()
    fs = DelayFS(os.path.abspath(args.source), args.delay_ms / 1000)
    if args.control:
        threading.Thread(target=serve_counts, args=(fs, args.control, args.counts),
                         daemon=True).start()
    # The kernel keeps nothing: names, attributes, missing names and pages all ask again.
    # Without --permissions every caller reads what the passthrough (root) can: permissions
    # checked by the kernel ask for the attributes of the folder and the file each time again.
    fusepy.FUSE(fs, args.mountpoint, foreground=True, ro=True, allow_other=True,
                default_permissions=args.permissions, entry_timeout=0, attr_timeout=0,
                negative_timeout=0, fsname="delayfs")


if __name__ == "__main__":
    main()
