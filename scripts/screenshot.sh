#!/usr/bin/env bash
# Takes pictures of the window, as it first shows, on a virtual display: docs/window.png at the
# normal scale and docs/window@2x.png at 200 per cent (QT_SCALE_FACTOR=2), with its menu bar and
# its status line, and docs/rules.png, the rules dialog opened from the keyboard (Alt+O, C). The
# window starts with settings of its own, a preset's rules, so that the status line shows rules
# in force and no note. On Debian it first installs the tools it needs (through sudo when not run
# as root).
#
#   scripts/screenshot.sh
#
# Builds build/ first if the program is not there. TALVO_BUILD_DIR=DIR takes another build folder.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TALVO_BUILD_DIR:-$ROOT/build}"
TITLE="TALVO Ver 2.0a"
CLIENT_WIDTH=632
CLIENT_HEIGHT=453
source "$ROOT/scripts/packages.sh"

install_missing "${SCREENSHOT_PACKAGES[@]}"
if [[ ! -x "$BUILD/app/talvo" ]]; then
    install_missing "${PACKAGES[@]}"
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    ninja -C "$BUILD" talvo
fi

PIDS=()
DISPLAY_FILE="$(mktemp)"
CONFIG="$(mktemp -d)" # the window's settings: XDG_CONFIG_HOME/talvo/talvo.conf
mkdir -p "$CONFIG/talvo"
printf '[Rules]\nTimeTolerance=2\nIgnoreDirTimes=true\n' >"$CONFIG/talvo/talvo.conf"
export XDG_CONFIG_HOME="$CONFIG"
stop_all() {
    local i
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do # the program first, then its display
        kill "${PIDS[i]}" 2>/dev/null || true
        wait "${PIDS[i]}" 2>/dev/null || true
    done
    PIDS=()
}
trap 'stop_all; rm -f "$DISPLAY_FILE"; rm -rf "$CONFIG"' EXIT

# grab GEOMETRY FILE: the part of the screen that xwininfo's GEOMETRY describes.
grab() {
    local geometry="$1" size
    field() { sed -n "s/^ *$1: *//p" <<<"$geometry"; }
    size="$(field Width)x$(field Height)"
    xwd -root -silent |
        convert xwd:- -crop "$size+$(field 'Absolute upper-left X')+$(field 'Absolute upper-left Y')" \
            +repage -strip "$2" # no time stamps: the same window gives the same file
    echo "Saved $2 ($size)"
}

# shoot SCALE FILE [DIALOG]: the window at that scale factor on a screen of its own, large enough
# for it; and the rules dialog into DIALOG.
shoot() {
    local scale="$1" out="$ROOT/docs/$2" dialog="${3:-}" geometry=""
    : >"$DISPLAY_FILE"
    # Xvfb picks a free display number itself and writes it to the file.
    Xvfb -displayfd 3 -screen 0 "$((1024 * scale))x$((768 * scale))x24" -nolisten tcp \
        3>"$DISPLAY_FILE" 2>/dev/null &
    PIDS+=($!)
    for _ in $(seq 100); do
        [[ -s "$DISPLAY_FILE" ]] && break
        sleep 0.1
    done
    export DISPLAY=":$(head -n1 "$DISPLAY_FILE")"

    # Started in the checkout, so that both lists show its folders.
    (cd "$ROOT" && QT_SCALE_FACTOR="$scale" exec "$BUILD/app/talvo") &
    PIDS+=($!)
    for _ in $(seq 100); do
        geometry="$(xwininfo -name "$TITLE" 2>/dev/null || true)"
        [[ "$geometry" == *"Map State: IsViewable"* ]] && break
        sleep 0.1
    done
    [[ "$geometry" == *"Map State: IsViewable"* ]] || { echo "The window did not show." >&2; exit 1; }
    sleep 1 # the first paint

    # As wide as the form, higher by the menu bar and the status line.
    local width height
    width="$(sed -n 's/^ *Width: *//p' <<<"$geometry")"
    height="$(sed -n 's/^ *Height: *//p' <<<"$geometry")"
    if ((width != CLIENT_WIDTH * scale || height <= CLIENT_HEIGHT * scale)); then
        echo "At scale $scale the window is ${width}x$height, not $CLIENT_WIDTH times $scale wide" \
            "and higher than $CLIENT_HEIGHT times $scale." >&2
        exit 1
    fi
    grab "$geometry" "$out"
    if [[ -n "$dialog" ]]; then
        xdotool search --name "^$TITLE\$" windowfocus --sync key alt+o
        sleep 0.5
        xdotool key c
        for _ in $(seq 100); do
            geometry="$(xwininfo -name "Comparison Rules" 2>/dev/null || true)"
            [[ "$geometry" == *"Map State: IsViewable"* ]] && break
            sleep 0.1
        done
        [[ "$geometry" == *"Map State: IsViewable"* ]] || { echo "The dialog did not show." >&2; exit 1; }
        sleep 1
        grab "$geometry" "$ROOT/docs/$dialog"
    fi
    stop_all
}

unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
shoot 1 window.png rules.png
shoot 2 window@2x.png
