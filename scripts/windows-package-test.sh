#!/usr/bin/env bash
# The Windows packages under Wine, as a user meets them. The zip: the programs, the guide (UTF-8
# with a byte order mark, CR LF, the README's shared parts and the licence in it) and talvo.ini,
# no README. Every .exe described: talvo.exe, talvo-check.exe, the uninstaller and the installer
# each with its own description, the version, the copyright of LICENSE, an icon and a manifest
# (read by talvo-version-info.exe). Signing: without a certificate each is said to be unsigned and
# stays as it was; with a throw-away certificate made here (openssl), the packages are built
# again signed and osslsigncode verifies each of the four programs; a passphrase from standard
# input signs too, a wrong one signs nothing. Then the installer, silently, by the registry:
# the uninstall key with EstimatedSize, the Start menu entries, talvo-check put on the user's
# PATH only when asked (/ADDTOPATH) and taken off it by the uninstaller, a PATH longer than NSIS
# holds left untouched. Last its pages, as a user clicks through them, read by their texts
# (talvo-window-text.exe) and photographed into BUILD_WINDOWS: the licence, the parts with PATH
# not chosen, the folder, the note about a PATH too long, the end with "Run TALVO" ticked, which
# starts the program; and the uninstaller's page.
#
#   scripts/windows-package-test.sh BUILD_WINDOWS
#
# Needs wine, Xvfb, xdotool, ImageMagick's import, openssl, osslsigncode, unzip and python3;
# WINEPREFIX names the prefix (made already). Leaves the packages unsigned, as the build made them.
set -euo pipefail

WINBUILD="$(cd "$1" && pwd)"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
WINE_RUN="$ROOT/scripts/wine-run.sh"
: "${WINEPREFIX:?the Wine prefix of this run}"
export WINEDEBUG=-all TZ=UTC

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

WORK="$(mktemp -d /tmp/talvo-package-XXXXXX)"
XVFB_PID=""
PACKAGES_SIGNED=false
cleanup() {
    wineserver -k 2>/dev/null || true
    [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null || true
    if $PACKAGES_SIGNED; then # the build's packages as it made them: unsigned
        rebuild_packages >/dev/null 2>&1 || echo "the unsigned packages could not be built again" >&2
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

# The virtual screen, before Wine starts anything here: the programs of a Wine session share the
# display of its first one.
source "$ROOT/scripts/wine-screen.sh"
StartWineScreen

VERSION="$(sed -n 's/^project(talvo VERSION \([0-9.]*\) .*/\1/p' "$ROOT/CMakeLists.txt")"
COPYRIGHT="$(grep -m1 '^Copyright ' "$ROOT/LICENSE")"
ZIP="$WINBUILD/talvo-$VERSION-windows-x64.zip"
SETUP="$WINBUILD/talvo-$VERSION-setup.exe"
UNINSTALLER="$WINBUILD/uninstall.exe"
STAGE="$WINBUILD/zip/TALVO"
# rebuild_packages [ENV...]: the zip, the uninstaller and the installer made again, with ENV.
rebuild_packages() {
    rm -f "$WINBUILD/zip/staged.stamp" "$ZIP" "$SETUP" "$UNINSTALLER"
    env "$@" ninja -C "$WINBUILD" windows-packages
}

# ---- the zip and its guide ----
unzip -Z1 "$ZIP" | LC_ALL=C sort >"$WORK/zip.list"
printf '%s\n' "TALVO/TALVO Guide.txt" TALVO/talvo-check.exe TALVO/talvo.exe TALVO/talvo.ini |
    LC_ALL=C sort >"$WORK/zip.expected"
diff "$WORK/zip.expected" "$WORK/zip.list" >&2 || fail "the zip holds other files (- expected, + held)"
mkdir -p "$WORK/unzipped"
unzip -q "$ZIP" -d "$WORK/unzipped"
GUIDE="$WORK/unzipped/TALVO/TALVO Guide.txt"
[[ "$(head -c 3 "$GUIDE" | od -An -tx1 | tr -d ' ')" == efbbbf ]] || fail "the guide has no byte order mark"
iconv -f UTF-8 -t UTF-8 "$GUIDE" >/dev/null || fail "the guide is not UTF-8"
lines="$(wc -l <"$GUIDE")"
crlf="$(grep -c $'\r$' "$GUIDE" || true)"
((lines > 100 && crlf == lines)) || fail "of the guide's $lines lines, $crlf end with CR LF"
[[ "$(tail -c 2 "$GUIDE" | od -An -tx1 | tr -d ' ')" == 0d0a ]] || fail "the guide's last line has no CR LF"
tr -d '\r' <"$GUIDE" | tail -c +4 >"$WORK/guide.txt"
for heading in "1. The window" "2. Reading the logs" "3. Checking from cmd or PowerShell: talvo-check" \
    "4. Exit statuses" "5. Where the logs and the settings go" "6. Uninstalling" "7. Licence"; do
    grep -qxF "$heading" "$WORK/guide.txt" || fail "the guide has no part '$heading'"
done
for text in '"%LOCALAPPDATA%\Programs\TALVO\talvo-check.exe" D:\Photos E:\Backup\Photos' '$LASTEXITCODE' '%ERRORLEVEL%' \
    "130 after Ctrl-C or Ctrl-Break" "%APPDATA%\\TALVO\\talvo.ini" "Settings > Apps > Installed apps"; do
    grep -qF -- "$text" "$WORK/guide.txt" || fail "the guide does not say '$text'"
done
grep -nE '\*\*|\]\(|`|<!--|^#|^\|' "$WORK/guide.txt" >&2 && fail "Markdown left in the guide"
python3 -c 'import sys; sys.exit(open(sys.argv[2]).read() not in open(sys.argv[1]).read())' \
        "$WORK/guide.txt" "$ROOT/LICENSE" || fail "the guide does not hold LICENSE whole"
# Each part the README shares with the guide is in it, word for word once the marks are gone.
python3 - "$ROOT/README.md" "$WORK/guide.txt" <<'PY' || fail "a part of the README is not in the guide"
import re, sys
readme, guide = (open(f, encoding="utf-8").read() for f in sys.argv[1:])
words = lambda text: " ".join(re.sub(r"\||-{3,}", " ", re.sub(r"\*\*|`|\"", "", text)).split())
parts = re.findall(r"<!-- guide: ([a-z-]+) -->\n(.*?)\n<!-- /guide -->", readme, re.S)
assert len(parts) >= 4, parts
for name, part in parts:
    part = " ".join(part.split())
    part = re.sub(r" ?\(see \[[^\]]*\]\(#[^)]*\)\)", "", part)
    part = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", part).replace("\\\\", "\\")
    for sentence in re.split(r"(?<=\.)\s", part):
        if words(sentence) and words(sentence) not in words(guide):
            sys.exit(f"the README's part '{name}': '{sentence.strip()}' is not in the guide")
PY
echo "The zip: the programs, talvo.ini and the guide ($lines lines, UTF-8 with BOM, CR LF, the README's parts and the licence)"

# ---- every program described ----
# describe FILE DESCRIPTION ORIGINAL_NAME
describe() {
    local info
    info="$("$WINE_RUN" "$WINBUILD/tests/talvo-version-info.exe" "$(printf 'Z:%s' "${1//\//\\}")" | tr -d '\r')" ||
        fail "$1: no version resource"
    for line in "FileDescription: $2" "FileVersion: $VERSION" "ProductName: TALVO" \
        "ProductVersion: $VERSION" "CompanyName: The TALVO developers" "LegalCopyright: $COPYRIGHT" \
        "OriginalFilename: $3" "Icon: yes" "Manifest: yes"; do
        grep -qxF "$line" <<<"$info" || fail "$(basename "$1") does not say '$line':"$'\n'"$info"
    done
}
describe_all() {
    describe "$STAGE/talvo.exe" "TALVO: check that a copy of a folder matches its source" talvo.exe
    describe "$STAGE/talvo-check.exe" "talvo-check: TALVO's check from a command line or a script" \
        talvo-check.exe
    describe "$UNINSTALLER" "TALVO uninstaller" uninstall.exe
    describe "$SETUP" "TALVO installer" "talvo-$VERSION-setup.exe"
}
describe_all
echo "Each program described: its own description, version $VERSION, '$COPYRIGHT', an icon, a manifest"

# ---- signing ----
SIGN="$ROOT/packaging/windows/sign.sh"
cp "$STAGE/talvo-check.exe" "$WORK/unsigned.exe"
said="$(env -u TALVO_SIGN_CERT -u TALVO_SIGN_KEY bash "$SIGN" "$WORK/unsigned.exe")"
[[ "$said" == "unsigned.exe: unsigned (no TALVO_SIGN_CERT and TALVO_SIGN_KEY given)" ]] ||
    fail "without a certificate, signing said: $said"
cmp -s "$WORK/unsigned.exe" "$STAGE/talvo-check.exe" || fail "without a certificate a program changed"
for exe in "$STAGE/talvo.exe" "$STAGE/talvo-check.exe" "$UNINSTALLER" "$SETUP"; do
    osslsigncode verify -in "$exe" >/dev/null 2>&1 && fail "$(basename "$exe") is signed, with no certificate given"
done
# A throw-away certificate for code signing, its key under a passphrase kept in a file.
printf 'a passphrase for this test only\n' >"$WORK/pass"
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -subj "/CN=TALVO test signer" \
    -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
    -keyout "$WORK/key.pem" -out "$WORK/cert.pem" -passout "file:$WORK/pass" 2>/dev/null ||
    fail "openssl made no certificate"
SIGNING=(TALVO_SIGN_CERT="$WORK/cert.pem" TALVO_SIGN_KEY="$WORK/key.pem" TALVO_SIGN_PASS_FILE="$WORK/pass")
PACKAGES_SIGNED=true
rebuild_packages "${SIGNING[@]}" >"$WORK/signed-build.log" 2>&1 || {
    cat "$WORK/signed-build.log" >&2
    fail "the packages could not be built signed"
}
grep -q "unsigned" "$WORK/signed-build.log" && fail "a signed build said: $(grep unsigned "$WORK/signed-build.log")"
verify() { osslsigncode verify -CAfile "$WORK/cert.pem" -in "$1" >"$WORK/verify.log" 2>&1; }
for exe in "$STAGE/talvo.exe" "$STAGE/talvo-check.exe" "$UNINSTALLER" "$SETUP"; do
    verify "$exe" || {
        cat "$WORK/verify.log" >&2
        fail "$(basename "$exe") is not signed by the certificate given"
    }
done
rm -rf "$WORK/unzipped-signed" && mkdir "$WORK/unzipped-signed"
unzip -q "$ZIP" -d "$WORK/unzipped-signed"
verify "$WORK/unzipped-signed/TALVO/talvo.exe" || fail "the zip's talvo.exe is not signed"
osslsigncode verify -in "$WINBUILD/app/talvo.exe" >/dev/null 2>&1 && fail "the build's own talvo.exe was signed"
describe_all # signing changes no description
# The passphrase from standard input; a wrong one signs nothing.
cp "$WORK/unsigned.exe" "$WORK/stdin.exe"
env TALVO_SIGN_CERT="$WORK/cert.pem" TALVO_SIGN_KEY="$WORK/key.pem" TALVO_SIGN_PASS_FILE=- \
    bash "$SIGN" "$WORK/stdin.exe" <"$WORK/pass" >/dev/null || fail "signing with the passphrase on standard input failed"
verify "$WORK/stdin.exe" || fail "the passphrase on standard input signed nothing"
cp "$WORK/unsigned.exe" "$WORK/wrong.exe"
if echo wrong | env TALVO_SIGN_CERT="$WORK/cert.pem" TALVO_SIGN_KEY="$WORK/key.pem" \
    TALVO_SIGN_PASS_FILE=- bash "$SIGN" "$WORK/wrong.exe" >/dev/null 2>&1; then
    fail "a wrong passphrase did not fail"
fi
cmp -s "$WORK/wrong.exe" "$WORK/unsigned.exe" || fail "a wrong passphrase changed the program"
echo "Signed with a throw-away certificate: talvo.exe, talvo-check.exe, the uninstaller and the installer verify"

# ---- the installer, silently, by the registry ----
USER_DIR="$WINEPREFIX/drive_c/users/$(whoami)"
INSTDIR="$USER_DIR/AppData/Local/Programs/TALVO"
INSTDIR_WIN='C:\users\'"$(whoami)"'\AppData\Local\Programs\TALVO'
MENU="$USER_DIR/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
UNINSTALL_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\TALVO'
# reg ARGS...: Wine's reg, once more a second later where it fails: on a loaded machine a program
# started under Wine now and then ends at once without a word, which read as a value that is not
# there, or ended the script.
reg() {
    "$WINE_RUN" reg "$@" || { sleep 1 && "$WINE_RUN" reg "$@"; }
}
# value KEY NAME: the registry value's data as reg shows it, "" when there is none.
value() {
    { reg query "$1" /v "$2" 2>/dev/null || true; } | tr -d '\r' |
        sed -n "s/^    $2    REG_[A-Z_]*    //p"
}
set_path() {
    if [[ -z "$1" ]]; then
        reg delete 'HKCU\Environment' /v Path /f >/dev/null 2>&1 || true
    else
        reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$1" /f >/dev/null
    fi
}
user_path() { value 'HKCU\Environment' Path; }
# finds_check: true when a new console finds talvo-check by its name (Wine gives a program started
# from outside it the environment of the registry, as Windows gives a new console).
finds_check() {
    local said
    said="$(cd "$WORK" && "$WINE_RUN" cmd /c talvo-check --version 2>/dev/null | tr -d '\r')" || true
    [[ "$said" == "talvo-check (TALVO) $VERSION" ]]
}
install() {
    "$WINE_RUN" "$SETUP" /S "$@"
    wineserver -w
    [[ -f "$INSTDIR/talvo.exe" ]] || fail "installed nothing into $INSTDIR"
}
uninstall() {
    "$WINE_RUN" "$INSTDIR/uninstall.exe" /S "_?=$INSTDIR_WIN" # in place, waited for
    wineserver -w
    rm -f "$INSTDIR/uninstall.exe" && rmdir "$INSTDIR" 2>/dev/null || true
    [[ ! -e "$INSTDIR" ]] || fail "the uninstaller left $(ls "$INSTDIR")"
    [[ -z "$(value "$UNINSTALL_KEY" DisplayName)" ]] || fail "the uninstaller left its key"
}
verify "$SETUP" || fail "the installer is not signed"
OLD_PATH='C:\tools;%USERPROFILE%\bin'
set_path "$OLD_PATH"
install
for file in talvo.exe talvo-check.exe "TALVO Guide.txt" uninstall.exe; do
    [[ -f "$INSTDIR/$file" ]] || fail "$file is not installed"
done
cmp -s "$INSTDIR/TALVO Guide.txt" "$STAGE/TALVO Guide.txt" || fail "the installed guide is not the zip's"
verify "$INSTDIR/uninstall.exe" || fail "the installed uninstaller is not signed"
[[ -f "$MENU/TALVO.lnk" && -f "$MENU/TALVO Guide.lnk" ]] || fail "no Start menu entries for TALVO and its guide"
kib=$(($(cat "$INSTDIR"/* | wc -c) / 1024))
estimated=$(($(value "$UNINSTALL_KEY" EstimatedSize))) # reg shows it in hexadecimal
((estimated >= kib - 1 && estimated <= kib + 1)) ||
    fail "EstimatedSize is $estimated KiB, the files take $kib KiB"
for pair in "DisplayName=TALVO" "DisplayVersion=$VERSION" "Publisher=The TALVO developers" \
    "InstallLocation=$INSTDIR_WIN" "UninstallString=\"$INSTDIR_WIN\\uninstall.exe\"" \
    "QuietUninstallString=\"$INSTDIR_WIN\\uninstall.exe\" /S" "DisplayIcon=$INSTDIR_WIN\\talvo.exe"; do
    [[ "$(value "$UNINSTALL_KEY" "${pair%%=*}")" == "${pair#*=}" ]] ||
        fail "the uninstall key's ${pair%%=*} is '$(value "$UNINSTALL_KEY" "${pair%%=*}")', not '${pair#*=}'"
done
[[ "$(user_path)" == "$OLD_PATH" ]] || fail "an install without /ADDTOPATH changed PATH to $(user_path)"
finds_check && fail "without /ADDTOPATH a new console finds talvo-check by its name"
uninstall
[[ ! -e "$MENU/TALVO.lnk" && ! -e "$MENU/TALVO Guide.lnk" ]] || fail "the uninstaller left the Start menu entries"
[[ "$(user_path)" == "$OLD_PATH" ]] || fail "an uninstall changed a PATH it had not changed: $(user_path)"
echo "Installed silently: the files, the Start menu entries, the uninstall key with EstimatedSize $estimated KiB; PATH untouched"

# path_row NAME PATH_BEFORE PATH_INSTALLED PATH_MEANWHILE PATH_UNINSTALLED
path_row() {
    set_path "$2"
    install /ADDTOPATH
    [[ "$(user_path)" == "$3" ]] || fail "$1: installed, PATH is '$(user_path)', not '$3'"
    if [[ "$3" == *"$INSTDIR_WIN"* ]]; then
        finds_check || fail "$1: a new console does not find talvo-check by its name"
    else
        finds_check && fail "$1: a new console finds talvo-check, which is not on PATH"
    fi
    [[ "$4" == - ]] || set_path "$4"
    uninstall
    [[ "$(user_path)" == "$5" ]] || fail "$1: uninstalled, PATH is '$(user_path)', not '$5'"
    echo "PATH, $1: as it should be"
}
LONG_PATH="C:\\$(printf 'long%.0s' $(seq 275))" # more than the 1024 characters NSIS holds
path_row "added and taken off" "$OLD_PATH" "$OLD_PATH;$INSTDIR_WIN" - "$OLD_PATH"
path_row "none before" "" "$INSTDIR_WIN" - ""
path_row "changed meanwhile" "$OLD_PATH" "$OLD_PATH;$INSTDIR_WIN" "$OLD_PATH;$INSTDIR_WIN;C:\\later" \
    "$OLD_PATH;C:\\later"
path_row "longer than NSIS holds" "$LONG_PATH" "$LONG_PATH" - "$LONG_PATH"

# ---- the installer's pages, as a user clicks through them ----

# texts TITLE: what the windows of that title show (talvo-window-text.exe).
texts() { "$WINE_RUN" "$WINBUILD/tests/talvo-window-text.exe" "$1" 2>/dev/null | tr -d '\r'; }
# page TITLE HEADING: waits until a window of that title shows HEADING; sets WIN to its X window.
page() {
    for _ in $(seq 100); do
        texts "$1" | grep -qxF "Static: $2" && break
        sleep 0.2
    done
    texts "$1" | grep -qxF "Static: $2" || fail "no page '$2': $(texts "$1")"
    WIN="$(xdotool search --name "^$1 ?\$" | tail -n 1)"
    sleep 0.5
}
# shoot NAME: a picture of the page, as the user sees it (Wine draws no frame without a window
# manager).
shoot() {
    eval "$(xdotool getwindowgeometry --shell "$WIN")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip "$WINBUILD/$1.png"
}
expect_text() { texts "$1" | grep -qxF -- "$2" || fail "the page does not show '$2':"$'\n'"$(texts "$1")"; }
press() {
    xdotool windowfocus --sync "$WIN" 2>/dev/null || true
    xdotool key --window "$WIN" "$1"
    sleep 0.5
}

set_path "$LONG_PATH"
("$WINE_RUN" "$SETUP" >"$WORK/setup.out" 2>&1 &)
page "TALVO Setup" "License Agreement"
texts "TALVO Setup" | sed -n '/^RichEdit20W: /,$p' | sed '1s/^RichEdit20W: //' >"$WORK/licence-page"
head -n "$(wc -l <"$ROOT/LICENSE")" "$WORK/licence-page" | diff "$ROOT/LICENSE" - >&2 ||
    fail "the licence page does not show LICENSE"
shoot installer-licence
press Return
page "TALVO Setup" "Choose Components"
# The parts' check boxes: 1 not ticked, 2 ticked, 5 ticked and fixed.
expect_text "TALVO Setup" "item [5]: TALVO (required)"
expect_text "TALVO Setup" "item [1]: Add talvo-check to PATH"
shoot installer-components
# PATH chosen with a click on its box (the second row of the list).
xdotool mousemove --window "$WIN" 213 163 click 1
sleep 0.5
expect_text "TALVO Setup" "item [2]: Add talvo-check to PATH"
press Return
page "TALVO Setup" "Choose Install Location"
expect_text "TALVO Setup" "Edit: $INSTDIR_WIN"
shoot installer-folder
press Return
# The PATH is too long to change: a note, and the install goes on.
for _ in $(seq 100); do
    texts "TALVO Setup" | grep -q "^Static: Your PATH is longer than this installer can change" && break
    sleep 0.2
done
note="$(texts "TALVO Setup" | grep "^Static: Your PATH is longer" || true)"
[[ "$note" == *"safely (1024 characters), so it is left as it is: talvo-check was not added to it."* ]] ||
    fail "no note about the PATH too long: $(texts "TALVO Setup")"
WIN="$(xdotool search --name '^TALVO Setup ?$' | tail -n 1)"
press Return
page "TALVO Setup" "Completing TALVO Setup"
expect_text "TALVO Setup" "Button [x]: Run TALVO"
shoot installer-finish
press Return
WID="$(timeout 60 xdotool search --sync --limit 1 --name '^TALVO Ver 2\.0a$' || true)"
[[ -n "$WID" ]] || fail "Finish with Run TALVO ticked started no TALVO"
"$WINE_RUN" taskkill /f /im talvo.exe >/dev/null 2>&1 || true
wineserver -w
[[ "$(user_path)" == "$LONG_PATH" ]] || fail "a PATH too long was changed"
[[ -z "$(value 'HKCU\Software\TALVO' OnPath)" ]] || fail "a PATH too long was marked as changed"
echo "The installer's pages: the licence, the parts (PATH not chosen), the folder, the note, Run TALVO; pictures in $WINBUILD"

("$WINE_RUN" "$INSTDIR/uninstall.exe" >"$WORK/uninstall.out" 2>&1 &)
page "TALVO Uninstall" "Uninstall TALVO"
expect_text "TALVO Uninstall" "Edit: $INSTDIR_WIN\\"
shoot uninstaller
press Return
page "TALVO Uninstall" "Uninstallation Complete"
press Return
wineserver -w
[[ ! -e "$INSTDIR/talvo.exe" ]] || fail "the uninstaller's pages left the program"
rm -f "$INSTDIR/uninstall.exe" && rmdir "$INSTDIR" 2>/dev/null || true
set_path ""
echo "The uninstaller's page: it removed TALVO"
