#!/usr/bin/env bash
# Builds TALVO and runs its tests: the layer check, then the whole suite in a normal build and an
# optimised (-O3) one, under AddressSanitizer and UndefinedBehaviorSanitizer, the parts without Qt
# under ThreadSanitizer, and the window's run tests under ThreadSanitizer; then the Windows
# program, cross-built with MinGW-w64: its engine, report and platform tests under Wine, its
# window under Wine on a virtual screen (logs compared with Linux's), its installer, and its
# packages (the guide, each program's description, signing, the installer's registry and
# pages). Each build is one of the configure presets in CMakePresets.json, with warnings as
# errors. On a fresh Debian 12 machine it first installs what is missing.
#
#   scripts/test.sh
#
# The build folders are build/, build-release/, build-asan/, build-tsan/, build-tsan-window/ and
# build-windows/ at the top of the checkout; TALVO_BUILD_PREFIX=build-mine gives build-mine/,
# build-mine-release/ and so on.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/packages.sh"
PREFIX="${TALVO_BUILD_PREFIX:-build}"
JOBS="$(nproc)"
SUMMARIES=()
WRAP=() # put in front of the build and the tests of one configuration
STAGE_START=$SECONDS

step() { printf '\n==> %s\n' "$*"; }

# stage NAME: ends the stage before (printing how long it took) and starts the next.
STAGE=""
stage() {
    if [[ -n "$STAGE" ]]; then
        SUMMARIES+=("$(printf '%-28s %4ds  %s' "$STAGE" $((SECONDS - STAGE_START)) "${STAGE_RESULT:-}")")
    fi
    STAGE="$1"
    STAGE_RESULT=""
    STAGE_START=$SECONDS
    [[ -n "$STAGE" ]] && step "$STAGE"
    return 0
}

# build PRESET [TARGET...]: configures the preset's build folder (under PREFIX) and builds the
# targets, or all of them.
build() {
    local preset="$1" dir
    shift
    dir="$(folder "$preset")"
    cmake --preset "$preset" -S "$ROOT" -B "$dir"
    "${WRAP[@]}" ninja -C "$dir" "$@"
}
folder() { [[ "$1" == default ]] && echo "$ROOT/$PREFIX" || echo "$ROOT/$PREFIX-$1"; }

# run_tests PRESET [CTEST OPTIONS...]: the suite of one build; stops the script at the first
# failing build.
run_tests() {
    local dir log
    dir="$(folder "$1")"
    shift
    log="$(mktemp)"
    if ! "${WRAP[@]}" ctest --test-dir "$dir" -j"$JOBS" --output-on-failure --no-tests=error "$@" 2>&1 | tee "$log"; then
        rm -f "$log"
        step "FAILED: the tests in $dir"
        exit 1
    fi
    STAGE_RESULT="$(grep -E 'tests passed' "$log" | tail -n1)"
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

SECONDS=0
stage "Installing packages"
install_missing "${PACKAGES[@]}"

# Every test window is offscreen: no display is needed, also not for test discovery at build time.
export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

stage "Checking the layers"
bash "$ROOT/scripts/check-layers.sh"

stage "Normal build"
build default
stage "Normal tests"
run_tests default

stage "Release build"
build release
stage "Release tests"
run_tests release

stage "Sanitizer build"
build asan
stage "Sanitizer tests"
run_tests asan

tsan_memory_layout
stage "ThreadSanitizer build"
build tsan
stage "ThreadSanitizer tests"
run_tests tsan

# The window with its worker threads: only the tests that run comparisons through it, which is
# where the window thread and the workers meet. Qt is not instrumented: its event queue is locked
# where ThreadSanitizer cannot see it, so the memmove and free it calls on that queue would read
# as races. Those calls from uninstrumented libraries are ignored; their locks, thread starts and
# joins still count, and every access of our own is checked.
export TSAN_OPTIONS="$TSAN_OPTIONS:ignore_noninstrumented_modules=1"
stage "ThreadSanitizer window build"
build tsan-window app_test window_fault_test
stage "ThreadSanitizer window tests"
run_tests tsan-window -R '^app\.|WindowFaults'
WRAP=()

# wine_starts: true when Wine starts a Windows program here (talvo-bench.exe answers with its
# usage); else prints what Wine said.
wine_starts() {
    local out
    out="$(timeout 300 "$ROOT/scripts/wine-run.sh" "$(folder windows)/bench/talvo-bench.exe" 2>&1)" || true
    [[ "$out" == *usage:* ]] && return 0
    printf '%s\n' "${out:-(nothing: Wine said nothing)}" | tail -n 20
    return 1
}

# The Windows program. One Wine prefix for the whole run, made here once; every Windows program
# below runs in it. A machine where Wine cannot start fails here, saying why; that check is
# tried first on a prefix that cannot be made, where it must fail and say so.
stage "Windows build"
build windows
if why="$(WINEPREFIX=/dev/null/wineprefix wine_starts)" || [[ "$why" != *"/dev/null/wineprefix"* ]]; then
    step "FAILED: the check of Wine does not fail, saying why, where Wine cannot start: $why"
    exit 1
fi
export WINEPREFIX="$(folder windows)/wineprefix" WINEDEBUG=-all TZ=UTC
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
if ! why="$(wine_starts)"; then
    step "FAILED: Wine cannot start a Windows program on this machine:"
    printf '%s\n' "$why"
    exit 1
fi
stage "Windows tests under Wine"
run_tests windows
stage "Windows window and installer"
if ! bash "$ROOT/scripts/windows-window-test.sh" "$(folder windows)" "$(folder default)/bench/talvo-bench" \
    "$(folder windows)/window-windows.png"; then
    step "FAILED: the Windows window or installer under Wine"
    exit 1
fi
STAGE_RESULT="logs as on Linux; installed, started, uninstalled"
stage "Windows packages"
if ! bash "$ROOT/scripts/windows-package-test.sh" "$(folder windows)"; then
    step "FAILED: the Windows packages under Wine"
    exit 1
fi
STAGE_RESULT="guide, descriptions, signatures, registry, PATH, pages"
stage "Windows talvo-check"
if ! bash "$ROOT/scripts/windows-check-test.sh" "$(folder windows)" "$(folder default)/cli/talvo-check"; then
    step "FAILED: talvo-check.exe under Wine"
    exit 1
fi
wineserver -k 2>/dev/null || true
stage ""

step "All tests passed in $((SECONDS / 60))m$((SECONDS % 60))s"
printf '%s\n' "${SUMMARIES[@]}"
