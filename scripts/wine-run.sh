#!/usr/bin/env bash
# Runs one Windows program under Wine, in the prefix of this test run: WINEPREFIX if set, else
# build-windows/wineprefix beside this script. The prefix is made on first use (scripts/test.sh
# makes it once, before any test). Wine's own messages are kept quiet.
#
#   scripts/wine-run.sh PROGRAM.exe [ARGS...]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$ROOT/build-windows/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wineserver -w
fi
exec wine "$@"
