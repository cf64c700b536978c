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

# Installed first: xvfb comes with it, for the headless way the message below suggests.
install_missing "${PACKAGES[@]}"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    cat >&2 <<'TEXT'
No display. Run it from a desktop session, or try it headless with:
    xvfb-run scripts/run.sh
(it runs until the window is closed)
TEXT
    exit 2
fi

echo "==> Building $BUILD"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$BUILD" talvo
echo "==> Starting $BUILD/app/talvo"
exec "$BUILD/app/talvo"
