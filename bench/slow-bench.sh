#!/usr/bin/env bash
# The slow-storage benchmark: 5,000 small files in 200 folders on a file system that answers
# every request 1 ms late (delay: both trees on one; delay-apart: each tree on one of its own)
# and on sshfs over loopback, full and quick, with the engine's own readers and with --jobs 1,
# against diff -rq and rsync -rn, cold and warm. Prints the tables.
#
#   bench/slow-bench.sh [--runs N] [--lanes N] [--kinds delay,delay-apart,sshfs] [--build DIR] FOLDER
#
# --lanes N runs N of the rounds at once, each on its own mount (see slow-bench.py).
#
# Needs root (FUSE mounts, dropping the page cache); installs the packages it needs. The tree is
# made in FOLDER/SLOW and kept; the mounts go in FOLDER/mnt and are unmounted, and their sshd
# and passthrough stopped, however the script ends.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
build="$repo/build-bench"
runs=3
lanes=1
kinds=delay,delay-apart,sshfs
folder=""
while (($#)); do
    case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --kinds) kinds="$2"; shift 2 ;;
    --lanes) lanes="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    -h | --help) sed -n '2,12p' "$0"; exit 0 ;;
    *) folder="$1"; shift ;;
    esac
done
if [[ -z "$folder" ]]; then
    echo "usage: $0 [--runs N] [--lanes N] [--kinds delay,delay-apart,sshfs] [--build DIR] FOLDER" >&2
    exit 2
fi
if [[ "$(id -u)" != 0 ]]; then
    echo "the slow-storage benchmark mounts FUSE file systems and drops the page cache:" \
        "run it as root" >&2
    exit 2
fi
source "$repo/scripts/packages.sh"
install_missing "${SLOWFS_PACKAGES[@]}" >&2
mkdir -p "$folder"
folder="$(cd "$folder" && pwd)"

child=""
cleanup() {
    local mnt
    # The benchmark and the tool it is timing, which would keep a mount busy until it ends.
    [[ -z "$child" ]] || kill -- "-$child" 2>/dev/null || true
    # A lane's mount, or the mounts in a delay-apart lane's folder, one for each tree.
    for mnt in "$folder"/mnt/delay-apart-*/* "$folder"/mnt/*; do
        if [[ -d "$mnt" ]]; then
            "$here/slowfs.sh" umount "$mnt" || true
        fi
    done
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
        -DTALVO_BUILD_BENCH=ON >/dev/null
fi
ninja -C "$build" talvo-bench >/dev/null

files="$(python3 "$here/make-trees.py" "$folder" SLOW | python3 -c \
    'import json, sys; print(json.load(sys.stdin)["SLOW"]["files"])')"
# In the background, so that a signal reaches the trap at once, not after the last run; in a
# process group of its own, so that the trap ends the tool being timed with it.
setsid python3 "$here/slow-bench.py" --bin "$build/bench" --trees "$folder" --mounts "$folder/mnt" \
    --runs "$runs" --lanes "$lanes" --kinds "$kinds" --files "$files" &
child=$!
wait "$child"
child=""
