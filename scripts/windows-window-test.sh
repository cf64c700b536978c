#!/usr/bin/env bash
# The Windows program's window under Wine on a virtual screen, driven as a user drives it: FULL
# COMPARE refused while both lists show one folder, both lists moved by double-clicks, FULL
# COMPARE clicked, the window closed with Alt+F4. Its two logs
# must hold, byte for byte, what the Linux engine (talvo-bench) writes for the same trees once
# "/" reads as "\" (and a Linux path as Wine's Z: one) and the Linux lines are put in the order a
# walk over name-ordered listings writes them, as Wine lists a directory in name order. A left
# file that no comparison can open is a FIFO for Linux and, for Windows, a file that another
# program (the tests' lock holder) holds open without sharing. Keeps a screenshot of the window
# after the run. Then the installer: run silently, the installed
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
holder_pid=""
cleanup() {
    [[ -n "$holder_pid" ]] && kill "$holder_pid" 2>/dev/null || true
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
mkfifo "$L/locked.db"
: >"$R/locked.db"
find "$L" "$R" -exec touch -d '2020-06-01 12:00:00' {} +
touch -d '2021-01-01 00:00:00' "$L/newer.txt"
touch -d '2019-01-01 00:00:00' "$R/photos"

# ---- the Linux run of the same trees ----
"$LINUX_BENCH" "$L" "$R" "$WORK/linux.log" "$WORK/linux.err" >/dev/null ||
    fail "talvo-bench on Linux"

# For Windows the FIFO becomes an empty file like it, held by another program without sharing.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
rm "$L/locked.db"
: >"$L/locked.db"
touch -d '2020-06-01 12:00:00' "$L/locked.db" "$L"
# hold +|- FILE: asks the lock holder to hold FILE or to let it go; fails unless it did.
hold() {
    local answer
    printf '%s%s\n' "$1" "$(windows_path "$2")" >&"${HOLDER[1]}"
    read -r -t 60 answer <&"${HOLDER[0]}" || answer="no answer"
    [[ "$answer" == 0 ]] || fail "the lock holder, asked $1 for $2, answered: $answer"
}
coproc HOLDER { exec "$WINE_RUN" "$WINBUILD/tests/talvo-lock-holder.exe"; }
holder_pid=$HOLDER_PID # bash forgets HOLDER_PID once the holder has ended
hold + "$L/locked.db"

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
# Both lists start on WORK: FULL COMPARE before two folders are chosen is refused in the error
# box (titled as the window), and no log is touched.
click 488 432
box=""
for _ in $(seq 50); do
    box="$(xdotool search --name '^TALVO Ver 2\.0a$' 2>/dev/null | grep -vx "$WID" | head -n 1 || true)"
    [[ -n "$box" ]] && break
    sleep 0.2
done
[[ -n "$box" ]] || fail "FULL COMPARE over one folder twice showed no error box"
xdotool windowfocus --sync "$box" key --window "$box" Return || true
for _ in $(seq 50); do
    xdotool search --name '^TALVO Ver 2\.0a$' 2>/dev/null | grep -qx "$box" || break
    sleep 0.2
done
[[ ! -e "$DESKTOP/talvo.log" && ! -e "$DESKTOP/talvo.err" ]] ||
    fail "a start over one folder twice touched the logs"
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

hold - "$L/locked.db"
eval "exec ${HOLDER[1]}>&-" # its input ends: the holder ends, before the installer waits for Wine
for _ in $(seq 50); do
    kill -0 "$holder_pid" 2>/dev/null || break
    sleep 0.2
done
kill -0 "$holder_pid" 2>/dev/null && fail "the lock holder did not end with its input"
holder_pid=""

# ---- the logs, Windows against Linux ----
# in_name_order: the lines of a result log in the order a walk over listings in name order
# writes them: by path, name by name, each directory's own line after the lines of its contents.
in_name_order() {
    LC_ALL=C awk '{ key = substr($0, 6); sub(/\r$/, "", key); gsub(/[\\\/]/, "\001", key);
                    if (key ~ /\001$/) key = key "\377"; print key "\t" $0 }' |
        LC_ALL=C sort -t "$(printf '\t')" -k1,1 | cut -f2-
}
[[ -f "$DESKTOP/talvo.log" ]] || fail "the window wrote no result log in $DESKTOP"
sed 's|/|\\|g' "$WORK/linux.log" | in_name_order >"$WORK/linux.log.windows"
if ! cmp -s "$DESKTOP/talvo.log" "$WORK/linux.log.windows"; then
    diff "$WORK/linux.log.windows" "$DESKTOP/talvo.log" | cat -A >&2 || true
    fail "the result logs differ (- Linux, + Windows)"
fi
sed "s|^I/O Error reading \(.*\)|\1|" "$WORK/linux.err" | while IFS= read -r path; do
    printf 'I/O Error reading %s\n' "$(windows_path "${path%$'\r'}")" | sed 's/$/\r/'
done >"$WORK/linux.err.windows"
if ! cmp -s "$DESKTOP/talvo.err" "$WORK/linux.err.windows"; then
    diff "$WORK/linux.err.windows" "$DESKTOP/talvo.err" | cat -A >&2 || true
    fail "the error logs differ (- Linux, + Windows)"
fi
[[ $(wc -l <"$WORK/linux.log") -ge 9 && $(wc -l <"$WORK/linux.err") -eq 1 ]] ||
    fail "the trees gave too few lines to compare"
echo "Window under Wine: $(wc -l <"$DESKTOP/talvo.log") result lines and" \
    "$(wc -l <"$DESKTOP/talvo.err") error line, as on Linux; screenshot $SHOT"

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
