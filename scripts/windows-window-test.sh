#!/usr/bin/env bash
# The Windows program's window under Wine on a virtual screen, driven as a user drives it: FULL
# COMPARE refused while both lists show one folder, both lists moved by double-clicks, FULL
# COMPARE clicked, the window closed with Alt+F4. Its two logs
# must hold, byte for byte, what the Linux engine (talvo-bench) writes for the same trees once
# "/" reads as "\" (and a Linux path as Wine's Z: one) and the Linux lines are put in the order a
# walk over name-ordered listings writes them, as Wine lists a directory in name order. A left
# file that no comparison can open is a FIFO for Linux and, for Windows, a file that another
# program (the tests' lock holder) holds open without sharing. Keeps a screenshot of the window
# after the run. Then the menus and the rules dialog from the keyboard alone (xdotool keys): the
# settings kept in %APPDATA%\TALVO\talvo.ini, each preset and settings written by hand giving
# the logs talvo-check.exe writes with the same rules, a damaged file giving the defaults and a
# note, the portable program keeping its settings in the talvo.ini beside it and opening the
# guide beside it from Help > Using TALVO; what the status
# line says is read by talvo-status-text.exe. Keeps a screenshot of the dialog beside the
# window's (rules-windows.png). Then where the lists start and the logs go: the unpacked program
# started in its own folder (the lists in Documents), a first run without a desktop folder (the
# logs in Documents). Then the installer: run silently, the Start menu entry's working folder
# Documents, the installed program started and closed, the uninstaller run, nothing left behind,
# the settings' folder neither. Until the installer, the known folders Desktop and Documents are
# folders of the test's own.
#
#   scripts/windows-window-test.sh BUILD_WINDOWS LINUX_TALVO_BENCH SCREENSHOT.png
#
# Needs wine, Xvfb, xdotool, ImageMagick's import and binutils' strings; WINEPREFIX names the
# prefix (made already).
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
source "$ROOT/scripts/wine-screen.sh"
StartWineScreen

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
# The known folders Desktop and Documents redirected into WORK (after R, so that L and R stay the
# first two folders there): Wine makes them links to the Unix home, which every prefix of the
# machine shares, so that runs of this test side by side would meet in one talvo.log.
SHELL_FOLDERS='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
shell_folder() { "$WINE_RUN" reg add "$SHELL_FOLDERS" /v "$1" /t REG_EXPAND_SZ /d "$2" /f >/dev/null; }
DESKTOP="$WORK/x-desktop"
DOCUMENTS="$WORK/x-documents"
mkdir -p "$DESKTOP" "$DOCUMENTS"
shell_folder Desktop "$(windows_path "$DESKTOP")"
shell_folder Personal "$(windows_path "$DOCUMENTS")"

# start_window EXE [FOLDER]: starts the program in FOLDER, else in WORK (the lists start there),
# and sets WID, and TOP, how far below the top of the X window the form's client area begins: the
# menu bar is in the frame (Wine draws it, and no title bar without a window manager). The form's
# grey begins there.
start_window() {
    (cd "${2:-$WORK}" && exec "$WINE_RUN" "$1") >"$WORK/wine.out" 2>&1 &
    WINE_PID=$!
    WID="$(timeout 60 xdotool search --sync --limit 1 --name '^TALVO Ver 2\.0a$' || true)"
    [[ -n "$WID" ]] || fail "the window did not show: $(cat "$WORK/wine.out")"
    sleep 1
    TOP="$(import -window "$WID" png:- | convert - -crop 1x80+3+0 +repage txt:- |
        awk -F'[,:]' '/#808080/ { print $2; exit }')"
    [[ -n "$TOP" && "$TOP" -ge 10 ]] || fail "no menu bar above the form (its grey begins at '${TOP}')"
}
# keys KEY...: typed to the window that has the focus, as a person types them.
keys() {
    xdotool key --delay 150 "$@"
    sleep 0.5
}
# focus_window ID: gives the window the keyboard, as a click on it does.
focus_window() { xdotool windowfocus --sync "$1" 2>/dev/null || true; sleep 0.3; }
# wait_window NAME: the id of the window of that name once it shows; fails after a while.
wait_window() {
    local id
    id="$(timeout 30 xdotool search --sync --limit 1 --name "$1" || true)"
    [[ -n "$id" ]] || fail "no window '$1' showed"
    echo "$id"
}
# status: what the status line says, "1400 0: ..." a part (talvo-status-text.exe).
status() { "$WINE_RUN" "$WINBUILD/tests/talvo-status-text.exe" | tr -d '\r'; }
# expect_status PART TEXT: the part ("1400 0" how the run ended, "1400 1" the rules, "1401 0" the
# note) says TEXT, a regular expression of grep -E.
expect_status() {
    local line
    line="$(status | grep "^$1: " || true)"
    grep -Eq "^$1: $2\$" <<<"$line" || fail "the status line's $1 says '${line#*: }', not '$2'"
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
# click X Y [N]: N clicks at a point of the form's client area.
click() {
    xdotool mousemove --window "$WID" "$1" "$(($2 + TOP))" sleep 0.2 click --repeat "${3:-1}" --delay 80 1
    sleep 0.5
}

APPDATA_DIR="$USER_DIR/AppData/Roaming"
SETTINGS="$APPDATA_DIR/TALVO/talvo.ini"
SETTINGS_SHOWN='C:\\users\\'"$(whoami)"'\\AppData\\Roaming\\TALVO\\talvo\.ini'
rm -rf "$APPDATA_DIR/TALVO"
start_window "$WINBUILD/app/talvo.exe"
# The form's client area is 632 by 453 as it always was: its grey from TOP down to the status
# line, which begins right below it.
eval "$(xdotool getwindowgeometry --shell "$WID")"
[[ "$WIDTH" == 632 ]] || fail "the window is $WIDTH wide, not the form's 632"
edge="$(import -window "$WID" png:- | convert - -crop 1x2+3+$((TOP + 452)) +repage txt:- | grep -c '#808080' || true)"
[[ "$edge" == 1 ]] || fail "the form's grey does not end 453 pixels below its top"
expect_status "1400 1" "Rules: exact"
expect_status "1401 0" "Settings: $SETTINGS_SHOWN does not exist yet: the defaults are used"
# Both lists start on WORK: FULL COMPARE before two folders are chosen is refused in the error
# box (titled as the window), and no log is touched.
# refused_start: FULL COMPARE clicked while both lists show one folder; its error box (titled
# as the window) closed with Enter.
refused_start() {
    local box=""
    click 488 432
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
}
refused_start
[[ ! -e "$DESKTOP/talvo.log" && ! -e "$DESKTOP/talvo.err" ]] ||
    fail "a start over one folder twice touched the logs"
expect_status "1400 0" "Not started: Z:.* the two trees are the same folder"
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
expect_status "1400 0" "Completed in [0-9.]+ s: [0-9]+ differences, 1 error"
geometry="$(xdotool getwindowgeometry --shell "$WID")"
eval "$geometry"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$SHOT"
close_window
[[ ! -e "$APPDATA_DIR/TALVO" ]] || fail "a start that changed no setting kept some"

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

# ---- the menus, the rules dialog and the settings, from the keyboard alone ----
RULES_SHOT="$(dirname "$SHOT")/rules-windows.png"
mkdir -p "$WORK/rows"
# close_notepad TITLE: waits for Notepad's window of that title, then ends Notepad.
close_notepad() {
    wait_window "$1" >/dev/null
    "$WINE_RUN" taskkill /f /im notepad.exe >/dev/null 2>&1 || true
    for _ in $(seq 50); do
        xdotool search --name 'Notepad' >/dev/null 2>&1 || break
        sleep 0.2
    done
}
# choose MENU ITEM: Alt and the menu's access key, then the item's, with the window active: a
# click on the form's grey between its boxes makes it so, also after another program has gone.
choose() {
    click 300 190
    keys "alt+$1"
    keys "$2"
}
# rules_dialog KEY...: opens Options > Comparison Rules, types the keys in the dialog; Return
# among them is OK.
rules_dialog() {
    choose o c
    DIALOG="$(wait_window '^Comparison Rules$')"
    focus_window "$DIALOG"
    keys "$@"
}
# compare_l_r: both lists moved to L and R by double-clicks, FULL COMPARE, its end awaited.
compare_l_r() {
    click 60 "$(item_y "$levels")" 2
    click 400 "$(item_y $((levels + 1)))" 2
    rm -f "$DESKTOP/talvo.log" "$DESKTOP/talvo.err"
    click 488 432
    for _ in $(seq 100); do
        status | grep -q "^1400 0: Completed" && return 0
        sleep 0.2
    done
    fail "the run did not complete: $(status)"
}

start_window "$WINBUILD/app/talvo.exe"
# Alt+O, C: the dialog. The USB stick preset, a pattern typed and added with Enter, Enter for OK.
rules_dialog alt+u
eval "$(xdotool getwindowgeometry --shell "$DIALOG")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$RULES_SHOT"
keys alt+x
xdotool type --delay 100 '*.tmp'
keys Return Return
for _ in $(seq 50); do
    xdotool search --name '^Comparison Rules$' >/dev/null 2>&1 || break
    sleep 0.2
done
expect_status "1400 1" "Rules: times within 2 s, folder times ignored, 1 exclusion"
expect_status "1401 0" ""
printf '[Rules]\r\nTimeTolerance=2\r\nTimeShift=\r\nContentsOnly=false\r\nIgnoreDirTimes=true\r\nExclude=*.tmp\r\nExtra=false\r\nIgnoreCase=false\r\nNormalizeNames=false\r\n\r\n[Logs]\r\nKeepNames=false\r\n' >"$WORK/usb.ini"
cmp -s "$SETTINGS" "$WORK/usb.ini" || {
    diff "$WORK/usb.ini" "$SETTINGS" | cat -A >&2
    fail "the settings kept are not the rules chosen"
}
# Options > Keep Log Names: the names are kept when the window closes.
choose o k
grep -q $'^KeepNames=true\r$' "$SETTINGS" || fail "Keep Log Names was not kept"
# Help > About TALVO: its box, closed with Enter.
choose h a
focus_window "$(wait_window '^About TALVO$')"
keys Return
# File > Open Error Log once a run has written it: Notepad, where .err has no program.
compare_l_r
choose f e
close_notepad 'talvo\.err - Notepad'
# File > Exit ends the program, and the log names are kept.
choose f x
for _ in $(seq 50); do
    kill -0 "$WINE_PID" 2>/dev/null || break
    sleep 0.2
done
kill -0 "$WINE_PID" 2>/dev/null && fail "File > Exit did not end the program"
grep -qxF "ResultLog=$(windows_path "$DESKTOP")\\talvo.log"$'\r' "$SETTINGS" ||
    fail "the log names were not kept: $(cat "$SETTINGS")"
echo "Menus and dialog under Wine: every item from the keyboard, the rules and log names kept in $SETTINGS"

# Each preset, and settings written by hand, in the window and in talvo-check.exe: the same logs.
# row NAME SETUP RULES_SHOWN CHECK_OPTION...: SETUP is "preset KEY" or "file TEXT".
row() {
    local name="$1" setup="$2" shown="$3"
    shift 3
    rm -rf "$APPDATA_DIR/TALVO"
    if [[ "$setup" == file* ]]; then
        mkdir -p "$APPDATA_DIR/TALVO"
        printf '%b' "${setup#file }" >"$SETTINGS"
    fi
    start_window "$WINBUILD/app/talvo.exe"
    [[ "$setup" == preset* ]] && rules_dialog "alt+${setup#preset }" Return
    expect_status "1400 1" "$shown"
    compare_l_r
    close_window
    cp "$DESKTOP/talvo.log" "$WORK/rows/$name.window.log"
    cp "$DESKTOP/talvo.err" "$WORK/rows/$name.window.err"
    "$WINE_RUN" "$WINBUILD/cli/talvo-check.exe" -q "$@" --log "$(windows_path "$WORK/rows/$name.check.log")" \
        --error-log "$(windows_path "$WORK/rows/$name.check.err")" "$(windows_path "$L")" \
        "$(windows_path "$R")" >/dev/null 2>&1 || true
    for log in log err; do
        cmp -s "$WORK/rows/$name.window.$log" "$WORK/rows/$name.check.$log" || {
            diff "$WORK/rows/$name.check.$log" "$WORK/rows/$name.window.$log" | cat -A >&2
            fail "$name: the window's $log differs from talvo-check.exe's (- check, + window)"
        }
    done
    echo "$name: the window's logs are talvo-check.exe's with ${*:-no option}"
}
row exact "preset t" "Rules: exact"
row usb-stick "preset u" "Rules: times within 2 s, folder times ignored" \
    --time-tolerance 2 --ignore-dir-times
row time-zone "preset z" "Rules: times within 2 s, shifts of 1 h and 2 h, folder times ignored" \
    --time-tolerance 2 --time-shift 1,2 --ignore-dir-times
row folder-times-by-hand 'file ; by hand\r\n[rules]\r\nignoredirtimes = yes\r\n' \
    "Rules: folder times ignored" --ignore-dir-times
row every-rule-by-hand 'file [Rules]\r\nTimeTolerance=2\r\nTimeShift=1\r\nContentsOnly=true\r\nIgnoreDirTimes=true\r\nExclude=*.odt\r\nExtra=true\r\nIgnoreCase=true\r\nNormalizeNames=true\r\n' \
    "Rules: times within 2 s, shifts of 1 h, contents only, folder times ignored, 1 exclusion, extra entries reported, letter case ignored, names normalized" \
    --time-tolerance 2 --time-shift 1 --contents-only --ignore-dir-times --exclude '*.odt' \
    --extra --ignore-case --normalize-names
cmp -s "$WORK/rows/exact.window.log" "$WORK/rows/folder-times-by-hand.window.log" &&
    fail "folder times ignored or not, the window wrote the same log"

# A damaged file: the defaults and a note, no box, and the file left as it was.
printf '[Rules]\r\nTimeTolerance=2\r\n\001\002 garbage\r\n' >"$SETTINGS"
cp "$SETTINGS" "$WORK/damaged.ini"
start_window "$WINBUILD/app/talvo.exe"
expect_status "1400 1" "Rules: exact"
expect_status "1401 0" "Settings: $SETTINGS_SHOWN, line 3, is not a setting such as Key=value: the defaults are used"
xdotool search --name '^TALVO Ver 2\.0a$' | grep -vxq "$WID" && fail "a damaged settings file showed a box"
close_window
cmp -s "$SETTINGS" "$WORK/damaged.ini" || fail "the damaged settings file was changed"
echo "A damaged settings file: the defaults, the note in the status line, no box"

# The portable program, as the zip unpacks it: its settings in the talvo.ini beside it, none in
# %APPDATA%.
rm -rf "$APPDATA_DIR/TALVO" "$WORK/portable"
mkdir -p "$WORK/portable"
unzip -q "$(ls "$WINBUILD"/talvo-*-windows-x64.zip)" -d "$WORK/portable"
start_window "$WORK/portable/TALVO/talvo.exe"
expect_status "1401 0" ""
rules_dialog alt+u Return
sleep 1
# Help > Using TALVO: the guide beside the program, in Notepad.
choose h u
close_notepad 'TALVO Guide\.txt - Notepad'
click 300 190 # the window active again, now that Notepad has gone
close_window
grep -q $'^TimeTolerance=2\r$' "$WORK/portable/TALVO/talvo.ini" ||
    fail "the portable program did not keep its settings beside it"
[[ ! -e "$APPDATA_DIR/TALVO" ]] || fail "the portable program left settings in $APPDATA_DIR/TALVO"
echo "The portable program keeps its settings in the talvo.ini beside it and opens its guide"

# ---- letters typed in a directory list and a drive box ----
# lists: where the lists and boxes stand, "1301 selected 5 of 9" a line (talvo-list-state.exe).
lists() { "$WINE_RUN" "$WINBUILD/tests/talvo-list-state.exe" | tr -d '\r'; }
# expect_list ID STATE WHAT: the list or box ID stands at STATE ("selected 5 of 9").
expect_list() {
    local line
    line="$(lists | grep "^$1 " || true)"
    [[ "$line" == "$1 $2" ]] || fail "$3: control $1 stands at '${line#* }', not '$2'"
}
K="$WORK/keys"
mkdir -p "$K/alpha" "$K/Beta" "$K/bravo" "$K/Brown" "$K/charlie" "$K/Brown/inside"
start_window "$WINBUILD/app/talvo.exe" "$K"
# Z:\, the folders down to K, then alpha, Beta, bravo, Brown, charlie as Explorer orders them.
at=$(($(tr -cd / <<<"$K" | wc -c) + 1))
all=$((at + 5))
expect_list 1301 "selected $((at - 1)) of $all" "the list at the start"
click 300 190 # the window active; the list keeps the focus it has when the window shows
keys b
expect_list 1301 "selected $((at + 1)) of $all" "b"
sleep 1.2 # a pause: the next letter begins a new prefix
xdotool key --delay 120 b r o
sleep 0.5
expect_list 1301 "selected $((at + 3)) of $all" "b r o in quick succession"
sleep 1.2
xdotool key --delay 120 b b
sleep 0.5
expect_list 1301 "selected $((at + 2)) of $all" "b b: round from Brown to Beta, then bravo"
sleep 1.2
keys C
expect_list 1301 "selected $((at + 4)) of $all" "C, letter case aside"
keys Return # Enter opens, as letters never do
expect_list 1301 "selected $((at)) of $((at + 1))" "Return on charlie"
keys Tab # the drive box
left="$(lists | grep '^1311 ')"
sleep 1.2
keys c # the closed box chooses C:, and the list goes there
[[ "$(lists | grep '^1311 ')" != "$left" ]] || fail "c in the drive box chose no other drive"
lists | grep -q "^1301 selected $((at)) of $((at + 1))\$" && fail "c in the drive box left the list on Z:"
sleep 1.2
keys z # and back: the list to the folder it showed last on Z:
[[ "$(lists | grep '^1311 ')" == "$left" ]] || fail "z in the drive box did not choose Z: again"
expect_list 1301 "selected $((at)) of $((at + 1))" "z in the drive box"
sleep 1.2
keys alt+Down c # in the open list c only highlights C:
expect_list 1301 "selected $((at)) of $((at + 1))" "c in the open drive list"
lists | grep -q '^1311 .* open$' || fail "the drive box's list did not stay open"
keys Escape
[[ "$(lists | grep '^1311 ')" == "$left" ]] || fail "Esc in the open drive list left another drive chosen"
keys shift+Tab # Alt+F4 from a drive box reaches no window under Wine: from the list then
close_window
echo "Letters in a list move the highlight by prefix and open nothing; in the drive box they choose"
# ---- where the lists start and the logs go ----
# Started in its own folder (the unpacked zip's, as a double-click starts it), the lists start in
# Documents. Desktop redirected to a folder that does not exist: the first run with the default
# log names writes them in Documents.
start_window "$WORK/portable/TALVO/talvo.exe" "$WORK/portable/TALVO"
refused_start
expected="1400 0: Not started: $(windows_path "$DOCUMENTS"): the two trees are the same folder"
status | grep -qxF "$expected" || fail "started in its own folder, the lists are not in Documents: $(status)"
close_window
rm -rf "$WORK/portable" "$APPDATA_DIR/TALVO" # L and R the first two folders again; no names kept
shell_folder Desktop "$(windows_path "$WORK/x-no-desktop")"
start_window "$WINBUILD/app/talvo.exe"
compare_l_r
close_window
[[ -s "$DOCUMENTS/talvo.log" && -f "$DOCUMENTS/talvo.err" ]] ||
    fail "without a desktop folder the first run wrote no logs in Documents: $(ls -A "$DOCUMENTS")"
[[ ! -e "$WORK/x-no-desktop" ]] || fail "the missing desktop folder was made"
echo "Places under Wine: started in its own folder the lists start in Documents; without a desktop folder the logs go there"
# The prefix's own folders again, for the installer's shortcut.
shell_folder Desktop '%USERPROFILE%\Desktop'
shell_folder Personal '%USERPROFILE%\Documents'

# ---- the installer ----
SETUP="$(ls "$WINBUILD"/talvo-*-setup.exe)"
INSTDIR="$USER_DIR/AppData/Local/Programs/TALVO"
LINK="$USER_DIR/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/TALVO.lnk"
"$WINE_RUN" "$SETUP" /S
wineserver -w
[[ -f "$INSTDIR/talvo.exe" && -f "$INSTDIR/uninstall.exe" ]] || fail "nothing installed in $INSTDIR"
[[ -f "$LINK" ]] || fail "no Start menu entry"
strings -el "$LINK" | grep -qxF 'C:\users\'"$(whoami)"'\Documents' ||
    fail "the Start menu entry does not start TALVO in Documents: $(strings -el "$LINK" | tr '\n' ' ')"
start_window "$INSTDIR/talvo.exe"
rules_dialog alt+z Return
close_window
[[ -f "$SETTINGS" ]] || fail "the installed program kept no settings in $SETTINGS"
# _?= runs the uninstaller in place and waits for it.
"$WINE_RUN" "$INSTDIR/uninstall.exe" /S "_?=$(echo 'C:\users\'"$(whoami)"'\AppData\Local\Programs\TALVO')"
wineserver -w
rm -f "$INSTDIR/uninstall.exe" && rmdir "$INSTDIR" 2>/dev/null || true
[[ ! -e "$INSTDIR/talvo.exe" && ! -e "$LINK" ]] || fail "the uninstaller left the program behind"
[[ ! -e "$APPDATA_DIR/TALVO" ]] || fail "the uninstaller left the settings in $APPDATA_DIR/TALVO"
echo "Installer under Wine: installed per user with its Start menu entry, started, uninstalled with its settings"
