#!/usr/bin/env bash
# Builds TALVO and starts its window. On a fresh Debian 12 machine it first installs what the
# build needs (through sudo when not run as root).
#
#   scripts/run.sh
#
# The program is built in build/ at the top of the checkout, the folder scripts/test.sh uses too;
# TALVO_BUILD_DIR=DIR builds elsewhere.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TALVO_BUILD_DIR:-$ROOT/build}"
# The whole build folder is configured, so it needs all that the build and its tests need.
source "$ROOT/scripts/packages.sh"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    cat >&2 <<'TEXT'
No display: TALVO is a desktop program and needs a graphical session to show its window.
Run this from a terminal inside your desktop session, or, to check that the program starts
without a screen, try:  xvfb-run scripts/run.sh
TEXT
    exit 2
fi

install_missing "${PACKAGES[@]}"
echo "==> Building $BUILD"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$BUILD" talvo
echo "==> Starting $BUILD/app/talvo"
exec "$BUILD/app/talvo"
