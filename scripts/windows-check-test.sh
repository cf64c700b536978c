#!/usr/bin/env bash
# talvo-check.exe under Wine, as a script uses it: its exit statuses for equal trees, differing
# trees and bad input, its logs byte for byte against what the Linux talvo-check writes for the
# same trees (once "/" reads as "\", the Linux paths as Wine's Z: drive and the lines in name
# order, as Wine lists a directory), its JSON counters against the Linux ones, and a name on
# standard error escaped as on Linux; its help in Windows' words, and 141 when the program that
# reads its output ends first.
#
#   scripts/windows-check-test.sh BUILD_WINDOWS LINUX_TALVO_CHECK
#
# Needs wine and jq; WINEPREFIX names the prefix (made already).
set -euo pipefail

WINBUILD="$(cd "$1" && pwd)"
LINUX_CHECK="$(realpath "$2")"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
: "${WINEPREFIX:?the Wine prefix of this run}"
export WINEDEBUG=-all TZ=UTC
WORK="$(mktemp -d /tmp/talvo-check-win-XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
win() { printf 'Z:%s' "${1//\//\\}"; }
check_exe() { "$ROOT/scripts/wine-run.sh" "$WINBUILD/cli/talvo-check.exe" "$@"; }

# The trees: every kind of result line, names legal on Windows, none differing only in case.
L="$WORK/L" R="$WORK/R" SAME="$WORK/same" COPY="$WORK/copy"
mkdir -p "$L/docs/old" "$R/docs/old" "$L/only-left/deep" "$L/shadow" "$SAME" "$COPY"
printf 'same' >"$L/same.txt" && printf 'same' >"$R/same.txt"
printf 'abcd' >"$L/content.bin" && printf 'abce' >"$R/content.bin"
printf 'longer' >"$L/larger.txt" && printf 'short' >"$R/larger.txt"
printf 'time' >"$L/newer.txt" && printf 'time' >"$R/newer.txt"
printf 'gone' >"$L/missing.txt"
printf 'a' >"$L/only-left/a" && printf 'b' >"$L/only-left/deep/b"
printf 'r' >"$R/shadow"
printf 'deep' >"$L/docs/old/report.odt" && printf 'deep' >"$R/docs/old/report.odt"
find "$L" "$R" -exec touch -h -d @1591012800 {} +
touch -d @1591016400 "$L/newer.txt"
cp -a "$L/same.txt" "$SAME/"
cp -a "$L/same.txt" "$COPY/"

# Exit statuses a script reads: 0 equal, 1 a result line, 2 bad input.
expect_status() {
    local want="$1" what="$2" got=0
    shift 2
    check_exe "$@" >"$WORK/out" 2>"$WORK/err" || got=$?
    ((got == want)) || fail "$what: status $got, not $want ($(tail -n 1 "$WORK/err"))"
}
expect_status 0 "equal trees" -q "$(win "$SAME")" "$(win "$COPY")"
expect_status 1 "differing trees" -q "$(win "$L")" "$(win "$R")"
expect_status 2 "a missing LEFT" -q "$(win "$WORK/nothing")" "$(win "$R")"
expect_status 2 "a LEFT that is a file" -q "$(win "$L/same.txt")" "$(win "$R")"
expect_status 2 "an unknown option" --no-such-option "$(win "$L")" "$(win "$R")"
# expect_error WHAT LINE ARGS...: status 2 and that one line on standard error.
expect_error() {
    local what="$1" line="$2"
    shift 2
    expect_status 2 "$what" "$@"
    [[ "$(tr -d '\r' <"$WORK/err")" == "talvo-check: $line" ]] ||
        fail "$what: said '$(cat "$WORK/err")'"
}
expect_error "one folder twice" "$(win "$SAME"): the two trees are the same folder" \
    "$(win "$SAME")" "$(win "$SAME\\.\\")"
expect_error "a log naming a data file" \
    "$(win "$COPY/same.txt"): exists and is not a TALVO log; not overwritten" \
    --log "$(win "$COPY/same.txt")" "$(win "$SAME")" "$(win "$COPY")"
[[ "$(cat "$COPY/same.txt")" == same ]] || fail "a log naming a data file emptied it"
# The run's own log inside a tree is not compared, and the summary says so.
printf '!    .\\old\r\n' >"$SAME/talvo.log"
expect_status 0 "the run's own log inside a tree" --log "$(win "$SAME/talvo.log")" \
    "$(win "$SAME")" "$(win "$COPY")"
grep -qF "Skipped $(win "$SAME/talvo.log"): a log of this run." "$WORK/err" ||
    fail "the summary does not name the log it skipped: $(cat "$WORK/err")"
rm "$SAME/talvo.log"

# A name on standard error is escaped, as on Linux: ESC and the C1 control U+009B (in UTF-8, which
# Wine takes the command line in here) as a backslash and three octal digits each.
hostile="$WORK/no"$'\e[31m\xc2\x9b'
got=0
LC_ALL=C.UTF-8 check_exe -q "$(win "$hostile")" "$(win "$R")" >"$WORK/out" 2>"$WORK/err" || got=$?
((got == 2)) || fail "a LEFT with ESC and CSI in its name: status $got, not 2"
grep -qF "LEFT $(win "$WORK/no")\\033[31m\\302\\233: " "$WORK/err" ||
    fail "a LEFT with ESC and CSI in its name is not escaped: $(od -c "$WORK/err" | head -n 3)"
if LC_ALL=C grep -q $'[\e\x80-\x9f]' "$WORK/err"; then
    fail "a byte a terminal acts on reached standard error"
fi

# Its help names what Windows has to stop a run, and the guide, not Linux's signals and man page.
check_exe --help >"$WORK/help" 2>&1 || fail "--help: status $?"
for text in "Ctrl-C or Ctrl-Break stops the run" "Closing the console window stops the run" \
    "Full documentation: TALVO Guide.txt, beside talvo-check.exe"; do
    grep -qF "$text" <(tr -d '\r' <"$WORK/help") || fail "--help does not say '$text'"
done
grep -E "SIGTERM|SIGHUP|nohup|man talvo-check" "$WORK/help" >&2 && fail "--help names Linux's ways"
# Piped into a program that ends first, it ends quietly with 141, as its help says.
mkdir -p "$WORK/many" "$WORK/none"
for i in $(seq 2000); do : >"$WORK/many/f$i"; done
{
    status=0
    check_exe -q "$(win "$WORK/many")" "$(win "$WORK/none")" 2>"$WORK/err" || status=$?
    echo "$status" >"$WORK/status"
} | head -n 1 >/dev/null
got="$(cat "$WORK/status")"
((got == 141)) || fail "piped into head: status $got, not 141 ($(tail -n 1 "$WORK/err"))"
[[ ! -s "$WORK/err" ]] || fail "piped into head, it said: $(cat "$WORK/err")"

# The logs, against Linux's.
"$LINUX_CHECK" -q --log "$WORK/linux.log" --error-log "$WORK/linux.err" "$L" "$R" || true
check_exe -q --log "$(win "$WORK/windows.log")" --error-log "$(win "$WORK/windows.err")" \
    "$(win "$L")" "$(win "$R")" || true
as_windows() { sed -e 's|/|\\|g' -e "s|^I/O Error reading \\\\|I/O Error reading Z:\\\\|" "$1" | LC_ALL=C sort; }
if ! diff <(as_windows "$WORK/linux.log") <(LC_ALL=C sort "$WORK/windows.log") >"$WORK/diff"; then
    fail "the result logs differ:"
    cat "$WORK/diff" >&2
fi
if ! diff <(as_windows "$WORK/linux.err") <(LC_ALL=C sort "$WORK/windows.err") >"$WORK/diff"; then
    fail "the error logs differ:"
    cat "$WORK/diff" >&2
fi
grep -q $'\r$' "$WORK/windows.log" || fail "the result log's lines do not end in CR LF"

# The JSON's counters, against Linux's.
{ "$LINUX_CHECK" --json -q "$L" "$R" || true; } | jq -S .counters >"$WORK/linux.json"
{ check_exe --json -q "$(win "$L")" "$(win "$R")" || true; } | jq -S .counters \
    >"$WORK/windows.json" || fail "the JSON does not parse"
diff "$WORK/linux.json" "$WORK/windows.json" >&2 || fail "the JSON counters differ"

if ((failures > 0)); then
    exit 1
fi
echo "talvo-check.exe: statuses, logs and JSON as on Linux"
