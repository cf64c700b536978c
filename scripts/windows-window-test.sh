#!/usr/bin/env bash
# The Windows program's window under Wine on a virtual screen, driven as a user drives it: both
# lists moved by double-clicks, FULL COMPARE clicked, the window closed with Alt+F4. Its two logs
# must hold, byte for byte, what the Linux engine (talvo-bench) writes for the same trees once
# "/" reads as "\" and the lines are taken in name order, as Wine lists a directory. Keeps a
# screenshot of the window after the run. Then the installer: run silently, the installed
# program started and closed, the uninstaller run, nothing left behind.
#
#   scripts/windows-window-test.sh BUILD_WINDOWS LINUX_TALVO_BENCH SCREENSHOT.png
#
# Needs wine, Xvfb, xdotool and ImageMagick's import; WINEPREFIX names the prefix (made already).
set -euo pipefail

WINBUILD="$(cd "$1" && pwd)"
LINUX_BENCH="$(realpath "$2")"
SHOT="$(realpath -m "$3")"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
WINE_RUN="$ROOT/scripts/wine-run.sh"
: "${WINEPREFIX:?the Wine prefix of this run}"
export WINEDEBUG=-all TZ=UTC

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

WORK="$(mktemp -d /tmp/talvo-window-XXXXXX)"
XVFB_PID=""
cleanup() {
    wineserver -k 2>/dev/null || true
    [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# ---- the virtual screen ----
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
read -r -t 20 -u "$fd" display || fail "Xvfb did not start"
export DISPLAY=":$display"

# ---- the trees: every kind of line, names legal on Windows, none differing only in case ----
L="$WORK/L" R="$WORK/R"
mkdir -p "$L/docs/old" "$R/docs/old" "$L/only-left/deep" "$L/photos" "$R/photos" "$L/shadow" "$L/ünïcødé 日本"
printf 'same' >"$L/same.txt"
printf 'same' >"$R/same.txt"
printf 'abcd' >"$L/content.bin"
printf 'abce' >"$R/content.bin"
printf 'longer' >"$L/larger.txt"
printf 'short' >"$R/larger.txt"
printf 'x' >"$L/smaller.txt"
printf 'xy' >"$R/smaller.txt"
printf 'time' >"$L/newer.txt"
printf 'time' >"$R/newer.txt"
printf 'gone' >"$L/missing.txt"
printf 'a' >"$L/only-left/a"
printf 'b' >"$L/only-left/deep/b"
printf 'r' >"$R/shadow"
printf 'deep' >"$L/docs/old/report.odt"
printf 'deeper' >"$R/docs/old/report.odt"
printf 'ü' >"$L/ünïcødé 日本/ñ.txt"
printf 'p' >"$L/photos/a b.jpg"
printf 'p' >"$R/photos/a b.jpg"
find "$L" "$R" -exec touch -d '2020-06-01 12:00:00' {} +
touch -d '2021-01-01 00:00:00' "$L/newer.txt"
touch -d '2019-01-01 00:00:00' "$R/photos"

# ---- the Linux run of the same trees ----
"$LINUX_BENCH" "$L" "$R" "$WORK/linux.log" "$WORK/linux.err" >/dev/null ||
    fail "talvo-bench on Linux"

# ---- the window ----
USER_DIR="$WINEPREFIX/drive_c/users/$(whoami)"
DESKTOP="$USER_DIR/Desktop"
mkdir -p "$DESKTOP"
rm -f "$DESKTOP/talvo.log" "$DESKTOP/talvo.err"

# start_window EXE: starts the program in WORK (the lists start there) and sets WID.
start_window() {
    (cd "$WORK" && exec "$WINE_RUN" "$1") >"$WORK/wine.out" 2>&1 &
    WINE_PID=$!
    WID="$(timeout 60 xdotool search --sync --limit 1 --name '^TALVO Ver 2\.0a$' || true)"
    [[ -n "$WID" ]] || fail "the window did not show: $(cat "$WORK/wine.out")"
    sleep 1
}
# close_window: Alt+F4 as the user closes it; the program must end.
close_window() {
    xdotool windowfocus --sync "$WID" key --window "$WID" alt+F4 || true
    for _ in $(seq 50); do
        kill -0 "$WINE_PID" 2>/dev/null || return 0
        sleep 0.2
    done
    fail "the program did not end when its window closed"
}
# click X Y [N]: N clicks at a point of the client area (no window manager: no frame around it).
click() {
    xdotool mousemove --window "$WID" "$1" "$2" sleep 0.2 click --repeat "${3:-1}" --delay 80 1
    sleep 0.5
}

start_window "$WINBUILD/app/talvo.exe"
# Each list shows Z:\, the folders down to WORK, then WORK's subfolders sorted: L, then R, at
# 16 pixels an item, from 8 pixels below the list's top.
levels=$(($(tr -cd / <<<"$WORK" | wc -c) + 1)) # Z:\ and each folder down to WORK
item_y() { echo $((7 + 1 + 16 * ($1) + 8)); }
click 60 "$(item_y "$levels")" 2       # DirectoryListBox1: L
click 400 "$(item_y $((levels + 1)))" 2 # DirectoryListBox2: R
click 488 432                          # FULL COMPARE
for _ in $(seq 50); do
    [[ -s "$DESKTOP/talvo.log" ]] && break
    sleep 0.2
done
sleep 1
geometry="$(xdotool getwindowgeometry --shell "$WID")"
eval "$geometry"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$SHOT"
close_window

# ---- the logs, Windows against Linux ----
as_windows() { sed 's|/|\\|g' "$1" | LC_ALL=C sort; }
LC_ALL=C sort "$DESKTOP/talvo.log" >"$WORK/windows.log.sorted" 2>/dev/null ||
    fail "the window wrote no result log in $DESKTOP"
as_windows "$WORK/linux.log" >"$WORK/linux.log.sorted"
if ! cmp -s "$WORK/windows.log.sorted" "$WORK/linux.log.sorted"; then
    diff "$WORK/linux.log.sorted" "$WORK/windows.log.sorted" | cat -A >&2 || true
    fail "the result logs differ (- Linux, + Windows)"
fi
[[ -f "$DESKTOP/talvo.err" && ! -s "$DESKTOP/talvo.err" && ! -s "$WORK/linux.err" ]] ||
    fail "the error logs differ"
[[ $(wc -l <"$WORK/linux.log") -ge 8 ]] || fail "the trees gave too few lines to compare"
echo "Window under Wine: $(wc -l <"$DESKTOP/talvo.log") result lines, as on Linux; screenshot $SHOT"

# ---- the installer ----
SETUP="$(ls "$WINBUILD"/talvo-*-setup.exe)"
INSTDIR="$USER_DIR/AppData/Local/Programs/TALVO"
LINK="$USER_DIR/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/TALVO.lnk"
"$WINE_RUN" "$SETUP" /S
wineserver -w
[[ -f "$INSTDIR/talvo.exe" && -f "$INSTDIR/uninstall.exe" ]] || fail "nothing installed in $INSTDIR"
[[ -f "$LINK" ]] || fail "no Start menu entry"
start_window "$INSTDIR/talvo.exe"
close_window
# _?= runs the uninstaller in place and waits for it.
"$WINE_RUN" "$INSTDIR/uninstall.exe" /S "_?=$(echo 'C:\users\'"$(whoami)"'\AppData\Local\Programs\TALVO')"
wineserver -w
rm -f "$INSTDIR/uninstall.exe" && rmdir "$INSTDIR" 2>/dev/null || true
[[ ! -e "$INSTDIR/talvo.exe" && ! -e "$LINK" ]] || fail "the uninstaller left the program behind"
echo "Installer under Wine: installed per user with its Start menu entry, started, uninstalled"
