#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it into a scratch root and checks that
# everything lands where desktops look for it and that the installed copies validate.
#
#   check-package.sh BUILD_DIR PROGRAM
#
# PROGRAM is the path of the built talvo program, or "none" while the build has none; the check
# is then skipped (exit status 77).
set -euo pipefail

build="$1"
program="$2"
if [[ "$program" == none ]]; then
    echo "This build has no talvo program yet: nothing to package."
    exit 77
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

echo "== cpack -G DEB"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 || {
    cat "$scratch/cpack.log"
    exit 1
}
debs=("$scratch"/out/talvo_*.deb)
if ((${#debs[@]} != 1)) || [[ ! -f "${debs[0]}" ]]; then
    cat "$scratch/cpack.log"
    echo "FAIL: expected one talvo_*.deb, found: ${debs[*]}"
    exit 1
fi
deb="${debs[0]}"
echo "built $(basename "$deb")"

echo "== control fields"
dpkg-deb --field "$deb" Package Version Architecture Maintainer Depends
[[ "$(dpkg-deb --field "$deb" Package)" == talvo ]] || fail "the package is not called talvo"
names="$(dpkg-deb --field "$deb" Depends | tr ',|' '\n\n' | awk '{print $1}')"
for lib in libc6 libstdc++6 libqt6core6 libqt6widgets6; do
    grep -qx "$lib" <<<"$names" || fail "Depends does not name $lib"
done

echo "== contents"
outside="$(dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '^\./usr/' | grep -v '^\./$' || true)"
[[ -z "$outside" ]] || fail "files outside /usr: $outside"
root="$scratch/root"
dpkg -x "$deb" "$root"
share="$root/usr/share"
expect_file() {
    [[ -f "$1" ]] && echo "ok ${1#"$root"}" || fail "missing ${1#"$root"}"
}
expect_file "$root/usr/bin/talvo"
[[ -x "$root/usr/bin/talvo" ]] || fail "/usr/bin/talvo is not executable"
expect_file "$root/usr/bin/talvo-check"
[[ -x "$root/usr/bin/talvo-check" ]] || fail "/usr/bin/talvo-check is not executable"
expect_file "$share/man/man1/talvo-check.1"
expect_file "$share/applications/talvo.desktop"
expect_file "$share/doc/talvo/README.md" # what Help > Using TALVO opens
expect_file "$share/doc/talvo/docs/window.png"
expect_file "$share/metainfo/io.github.talvo.Talvo.metainfo.xml"
expect_file "$share/doc/talvo/copyright"
expect_file "$share/icons/hicolor/scalable/apps/talvo.svg"
for size in 16 32 48 64 128 256; do
    png="$share/icons/hicolor/${size}x${size}/apps/talvo.png"
    expect_file "$png"
    if [[ -f "$png" ]]; then
        file "$png" | grep -q "PNG image data, $size x $size," || fail "$png: $(file -b "$png")"
    fi
done

echo "== the copyright file: Debian's form, the licence of LICENSE"
copyright="$share/doc/talvo/copyright"
if [[ -f "$copyright" ]]; then
    source_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    for field in "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
        "Files: *" "Copyright: 2026 The TALVO developers" "License: Expat"; do
        grep -qxF "$field" "$copyright" || fail "the copyright file has no line '$field'"
    done
    # Its terms, unindented and with " ." as the empty line, are LICENSE's after the copyright.
    sed -n '/^License: /,$p' "$copyright" | tail -n +2 | sed -e 's/^ //' -e 's/^\.$//' \
        >"$scratch/terms"
    sed '1,/^Copyright /d' "$source_root/LICENSE" | sed '1{/^$/d}' >"$scratch/licence-terms"
    cmp -s "$scratch/terms" "$scratch/licence-terms" ||
        fail "the copyright file's terms are not LICENSE's: $(diff "$scratch/licence-terms" "$scratch/terms")"
fi

echo "== desktop-file-validate"
desktop-file-validate "$share/applications/talvo.desktop" || fail "desktop-file-validate"
echo "== appstreamcli validate"
appstreamcli validate --no-net "$share/metainfo/io.github.talvo.Talvo.metainfo.xml" ||
    fail "appstreamcli validate"
echo "== appstreamcli validate-tree (the launchable and the icons are found)"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"

echo "== the dependencies resolve on this system"
apt-get install --simulate --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1 || {
    cat "$scratch/apt.log"
    fail "apt-get cannot install the package"
}

echo "== the unpacked talvo-check runs, and its man page reads without a warning"
version="$("$root/usr/bin/talvo-check" --version)" || fail "talvo-check --version failed"
[[ "$version" == "talvo-check (TALVO) "* ]] || fail "talvo-check --version said: $version"
equal="$scratch/equal"
mkdir -p "$equal/a" "$equal/b"
"$root/usr/bin/talvo-check" -q "$equal/a" "$equal/b" || fail "talvo-check over equal trees: $?"
warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$share/man/man1/talvo-check.1" 2>&1 >/dev/null)"
[[ -z "$warnings" ]] || fail "the man page: $warnings"

echo "== the unpacked program starts and keeps running"
status=0
QT_QPA_PLATFORM=offscreen timeout 5 "$root/usr/bin/talvo" || status=$?
[[ $status == 124 ]] || fail "the program ended at once with status $status"

if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "The package is complete."
