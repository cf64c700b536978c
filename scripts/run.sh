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

# What configuring and building the program needs; the whole build folder is configured, so the
# test framework and the icon tool are among them.
PACKAGES=(
    cmake ninja-build g++
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
    libgtest-dev googletest librsvg2-bin
    fonts-dejavu-core
)

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    cat >&2 <<'TEXT'
No display: TALVO is a desktop program and needs a graphical session to show its window.
Run this from a terminal inside your desktop session, or, to check that the program starts
without a screen, try:  xvfb-run scripts/run.sh
TEXT
    exit 2
fi

install_missing() {
    local missing=() pkg
    for pkg in "${PACKAGES[@]}"; do
        [[ "$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)" == installed ]] ||
            missing+=("$pkg")
    done
    ((${#missing[@]} == 0)) && return
    local sudo=()
    [[ "$(id -u)" == 0 ]] || sudo=(sudo)
    echo "==> Installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update
    "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

install_missing
echo "==> Building $BUILD"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$BUILD" talvo
echo "==> Starting $BUILD/app/talvo"
exec "$BUILD/app/talvo"
