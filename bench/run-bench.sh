#!/usr/bin/env bash
# The benchmark: makes the standard trees from a fixed seed in FOLDER, builds the optimised
# benchmark programs, and prints one table of medians against diff, cmp, rsync and the floor.
#
#   bench/run-bench.sh [--runs N] [--big] [--cold] [--sets LIST] [--build DIR] FOLDER
#
# FOLDER needs about 10 GiB (20 GiB with --big, which adds the 500,000-file tree). The trees are
# kept there and reused by later runs. --sets picks some of the trees S, B and DEEP (the chains
# of single folders), all three by default (S and B go together). --cold drops the page cache
# before every run (as root), then starts the tool once on two empty folders, so that the run
# reads its trees from the device and not its own program; without it every run sees a warm
# cache. Run it under taskset to measure fewer cores.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
build="$repo/build-bench"
runs=5
extra=()
folder=""
while (($#)); do
    case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --big) extra+=(--big); shift ;;
    --cold) extra+=(--cold); shift ;;
    --sets) extra+=(--sets "$2"); shift 2 ;;
    --build) build="$2"; shift 2 ;;
    -h | --help) sed -n '2,12p' "$0"; exit 0 ;;
    *) folder="$1"; shift ;;
    esac
done
if [[ -z "$folder" ]]; then
    echo "usage: $0 [--runs N] [--big] [--cold] [--sets LIST] [--build DIR] FOLDER" >&2
    exit 2
fi
for tool in diff cmp rsync python3 /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install time rsync diffutils)" >&2; exit 2; }
done
if [[ " ${extra[*]} " == *" --cold "* && ( "$(id -u)" != 0 || ! -w /proc/sys/vm/drop_caches ) ]]; then
    echo "--cold drops the page cache before every run, which needs root" \
        "(writing 3 to /proc/sys/vm/drop_caches): run it as root, or without --cold" >&2
    exit 2
fi
mkdir -p "$folder"
folder="$(cd "$folder" && pwd)"

if [[ ! -f "$build/CMakeCache.txt" ]]; then
    # The benchmark needs no tests; leaving them out keeps its build quick.
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
        -DTALVO_BUILD_BENCH=ON >/dev/null
fi
targets=(talvo-bench talvo-floor)
# grep reads the whole list: one that stops at the first match (-q) would leave ninja writing
# into a closed pipe, and pipefail would take that for no match once the list is long.
if ninja -C "$build" -t targets all 2>/dev/null | grep '^talvo-window-bench:' >/dev/null; then
    targets+=(talvo-window-bench)
fi
ninja -C "$build" "${targets[@]}" >/dev/null

exec python3 "$here/bench.py" --bin "$build/bench" --trees "$folder" --runs "$runs" "${extra[@]}"
