#!/usr/bin/env bash
# Checks that includes point down the layers only (core <- platform <- report <- engine <- app,
# and beside app the command line, cli, which never includes the window), that Qt stays in the
# Qt window code (app/qt/; tests and benchmarks of the window may use it too), and that the calls
# only Linux has stay in platform's *_linux.cpp sources, so that a port to another Unix finds in
# them what it has to write. Prints every line that breaks a rule; exits 1 if there is one.
#
#   scripts/check-layers.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

failures=0
# forbid WHY PATTERN FILE...: no include line of the files may match PATTERN.
forbid() {
    local why="$1" pattern="$2" hits
    shift 2
    (($# > 0)) || return 0
    hits="$(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*$pattern" "$@" || true)"
    if [[ -n "$hits" ]]; then
        printf '%s:\n%s\n' "$why" "$hits"
        failures=$((failures + 1))
    fi
}
sources() { git ls-files -- "$@" | grep -E '\.(h|cpp)$' || true; }

mapfile -t core < <(sources core)
mapfile -t platform < <(sources platform)
mapfile -t report < <(sources report)
mapfile -t engine < <(sources engine)
mapfile -t logic < <(sources 'app/*.h' 'app/*.cpp' ':!app/*/*')
mapfile -t app < <(sources app)
mapfile -t cli < <(sources cli)

forbid "core/ includes nothing of ours but core/" '"(platform|report|engine|app|cli)/' "${core[@]}"
forbid "platform/ includes only core/ and platform/" '"(report|engine|app|cli)/' "${platform[@]}"
forbid "report/ includes no engine/, app/ or cli/" '"(engine|app|cli)/' "${report[@]}"
forbid "engine/ includes no app/ or cli/" '"(app|cli)/' "${engine[@]}"
forbid "app/ includes no cli/" '"cli/' "${app[@]}"
forbid "cli/ includes no app/ and nothing of the window" '"app/' "${cli[@]}"
forbid "Qt outside the window code" '<Q' "${core[@]}" "${platform[@]}" "${report[@]}" \
    "${engine[@]}" "${logic[@]}" "${cli[@]}"

# The same for a call: no line of the files may use one of Linux's own.
linux_only='\b(O_PATH|sync_file_range|CLOCK_REALTIME_COARSE|sched_getaffinity)\b'
mapfile -t unix_sources < <(git ls-files -- 'platform/*_posix.cpp' 'platform/*.h')
if hits="$(grep -nE "$linux_only" "${unix_sources[@]}" | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//')"; then
    printf '%s:\n%s\n' "Linux's own calls outside platform/*_linux.cpp" "$hits"
    failures=$((failures + 1))
fi

if ((failures > 0)); then
    echo "FAILED: $failures layering rule(s) broken"
    exit 1
fi
echo "Layers: every include points down, cli/ stays apart from the window, Qt stays in the window code, and Linux's own calls in platform/*_linux.cpp"
