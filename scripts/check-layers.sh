#!/usr/bin/env bash
# Checks that includes point down the layers only (core <- platform <- report <- engine <- app,
# and beside app the command line, cli, which never includes the window) and that Qt stays in the
# Qt window code (app/qt/ and platform/widgets/; tests and benchmarks of the window may use it
# too). Prints every include that breaks a rule; exits 1 if there is one.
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
mapfile -t platform < <(sources platform ':!platform/widgets')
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
forbid "cli/ includes no app/ and nothing of the window" '"(app|platform/widgets)/' "${cli[@]}"
forbid "Qt outside the window code" '<Q' "${core[@]}" "${platform[@]}" "${report[@]}" \
    "${engine[@]}" "${logic[@]}" "${cli[@]}"

if ((failures > 0)); then
    echo "FAILED: $failures layering rule(s) broken"
    exit 1
fi
echo "Layers: every include points down, cli/ stays apart from the window, and Qt stays in the window code"
