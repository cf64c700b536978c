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
# Where Wine cannot start, say why: the caller shows it.
if ! command -v wine >/dev/null 2>&1; then
    echo "wine-run.sh: wine is not installed (Debian: apt-get install wine wine64)" >&2
    exit 127
fi
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    if ! boot="$(mkdir -p "$WINEPREFIX" 2>&1 && wineboot -i 2>&1)"; then
        printf 'wine-run.sh: no Wine prefix could be made in %s:\n%s\n' "$WINEPREFIX" "$boot" >&2
        exit 1
    fi
    wineserver -w
fi
exec wine "$@"
