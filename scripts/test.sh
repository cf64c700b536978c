#!/usr/bin/env bash
# Builds TALVO and runs its tests four times: the whole suite in a normal build and under
# AddressSanitizer and UndefinedBehaviorSanitizer, the parts without Qt under ThreadSanitizer, and
# the window's run tests under ThreadSanitizer. On a fresh Debian 12 machine it first installs
# what is missing.
#
#   scripts/test.sh
#
# The build folders are build/, build-asan/, build-tsan/ and build-tsan-window/ at the top of the
# checkout; TALVO_BUILD_PREFIX=build-mine gives build-mine/, build-mine-asan/ and so on.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/packages.sh"
PREFIX="${TALVO_BUILD_PREFIX:-build}"
JOBS="$(nproc)"
SUMMARIES=()
WRAP=() # put in front of the build and the tests of one configuration

step() { printf '\n==> %s\n' "$*"; }

# configure_and_build DIR [CMAKE OPTIONS...]: builds the targets in TARGETS, or all when empty.
TARGETS=()
configure_and_build() {
    local dir="$ROOT/$1"
    shift
    step "Configuring $dir $*"
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    step "Building $dir ${TARGETS[*]}"
    "${WRAP[@]}" ninja -C "$dir" "${TARGETS[@]}"
}

# run_tests DIR [CTEST OPTIONS...]: the suite of one build; stops the script on the first
# failing build.
run_tests() {
    local name="$1" dir="$ROOT/$1" log
    shift
    log="$(mktemp)"
    step "Testing $dir $*"
    if ! "${WRAP[@]}" ctest --test-dir "$dir" -j"$JOBS" --output-on-failure --no-tests=error "$@" 2>&1 | tee "$log"; then
        rm -f "$log"
        step "FAILED: the tests in $dir"
        exit 1
    fi
    SUMMARIES+=("$name: $(grep -E 'tests passed' "$log" | tail -n1)")
    rm -f "$log"
}

# ThreadSanitizer needs a memory layout that high mmap randomisation breaks on newer kernels
# ("unexpected memory mapping"). Its programs run without address randomisation where the kernel
# lets us turn it off; else the randomisation is lowered to the 28 bits it handles, for the
# length of the script.
tsan_memory_layout() {
    if setarch "$(uname -m)" -R true 2>/dev/null; then
        WRAP=(setarch "$(uname -m)" -R)
        return
    fi
    local bits
    bits="$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 0)"
    ((bits > 28)) || return 0
    local sudo=""
    if [[ "$(id -u)" != 0 ]]; then
        sudo=sudo
    fi
    if $sudo sysctl -q -w vm.mmap_rnd_bits=28; then
        trap "$sudo sysctl -q -w vm.mmap_rnd_bits=$bits" EXIT
        step "vm.mmap_rnd_bits lowered from $bits to 28 for ThreadSanitizer until the end"
        return
    fi
    cat >&2 <<TEXT
WARNING: ThreadSanitizer may fail with "unexpected memory mapping": this kernel randomises
mappings with $bits bits (vm.mmap_rnd_bits), more than it handles, and neither turning the
randomisation off (setarch -R) nor lowering it (sysctl -w vm.mmap_rnd_bits=28) was allowed.
As root, run:  sysctl -w vm.mmap_rnd_bits=28
TEXT
}

install_missing "${PACKAGES[@]}"

# Every test window is offscreen: no display is needed, also not for test discovery at build time.
export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

SECONDS=0
configure_and_build "$PREFIX"
run_tests "$PREFIX"

configure_and_build "$PREFIX-asan" -DTALVO_SANITIZE=address,undefined
run_tests "$PREFIX-asan"

tsan_memory_layout
configure_and_build "$PREFIX-tsan" -DTALVO_SANITIZE=thread -DTALVO_WITH_WINDOW=OFF
run_tests "$PREFIX-tsan"

# The window with its worker threads: only the tests that run comparisons through it, which is
# where the window thread and the workers meet. Qt is not instrumented: its event queue is locked
# where ThreadSanitizer cannot see it, so the memmove and free it calls on that queue would read
# as races. Those calls from uninstrumented libraries are ignored; their locks, thread starts and
# joins still count, and every access of our own is checked.
TARGETS=(app_test window_fault_test)
export TSAN_OPTIONS="$TSAN_OPTIONS:ignore_noninstrumented_modules=1"
configure_and_build "$PREFIX-tsan-window" -DTALVO_SANITIZE=thread -DTALVO_WITH_WINDOW=ON
run_tests "$PREFIX-tsan-window" -R '^app\.|WindowFaults'

step "All tests passed in $((SECONDS / 60))m$((SECONDS % 60))s"
printf '%s\n' "${SUMMARIES[@]}"
