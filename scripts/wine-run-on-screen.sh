#!/usr/bin/env bash
# Runs one Windows program that makes windows of its own under Wine, on a virtual screen of its
# own (xvfb-run). Wine's desktop keeps the display of the program that started it, and one
# started without a display lets no later program make a window: so the prefix's Wine is first
# let end (the test that runs this runs alone), and this program's start brings it up again.
#
#   scripts/wine-run-on-screen.sh PROGRAM.exe [ARGS...]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$ROOT/build-windows/wineprefix}"
wineserver -w 2>/dev/null || true
exec xvfb-run -a "$ROOT/scripts/wine-run.sh" "$@"
