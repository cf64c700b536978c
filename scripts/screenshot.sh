#!/usr/bin/env bash
# Takes a picture of the window, as it first shows, on a virtual display: docs/window.png.
#
#   scripts/screenshot.sh
#
# Builds build/ first if the program is not there. TALVO_BUILD_DIR=DIR takes another build folder.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TALVO_BUILD_DIR:-$ROOT/build}"
OUT="$ROOT/docs/window.png"
TITLE="TALVO Ver 2.0a"
PACKAGES=(xvfb x11-apps x11-utils imagemagick fonts-dejavu-core)

install_missing() {
    local missing=() pkg
    for pkg in "${PACKAGES[@]}"; do
        [[ "$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)" == installed ]] ||
            missing+=("$pkg")
    done
    ((${#missing[@]} == 0)) && return
    local sudo=()
    [[ "$(id -u)" == 0 ]] || sudo=(sudo)
    echo "Installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update
    "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

install_missing
if [[ ! -x "$BUILD/app/talvo" ]]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    ninja -C "$BUILD" talvo
fi

PIDS=()
cleanup() {
    local i
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do # the program first, then its display
        kill "${PIDS[i]}" 2>/dev/null || true
        wait "${PIDS[i]}" 2>/dev/null || true
    done
    rm -f "$DISPLAY_FILE"
}
DISPLAY_FILE="$(mktemp)"
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it to the file.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$DISPLAY_FILE" 2>/dev/null &
PIDS+=($!)
for _ in $(seq 100); do
    [[ -s "$DISPLAY_FILE" ]] && break
    sleep 0.1
done
export DISPLAY=":$(head -n1 "$DISPLAY_FILE")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

# Started in the checkout, so that both lists show its folders.
(cd "$ROOT" && exec "$BUILD/app/talvo") &
PIDS+=($!)
geometry=""
for _ in $(seq 100); do
    geometry="$(xwininfo -name "$TITLE" 2>/dev/null || true)"
    [[ "$geometry" == *"Map State: IsViewable"* ]] && break
    sleep 0.1
done
[[ "$geometry" == *"Map State: IsViewable"* ]] || { echo "The window did not show." >&2; exit 1; }
sleep 1 # the first paint

field() { sed -n "s/^ *$1: *//p" <<<"$geometry"; }
crop="$(field Width)x$(field Height)+$(field 'Absolute upper-left X')+$(field 'Absolute upper-left Y')"
xwd -root -silent | convert xwd:- -crop "$crop" +repage "$OUT"
echo "Saved $OUT ($crop)"
