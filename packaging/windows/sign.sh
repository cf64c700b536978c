#!/usr/bin/env bash
# Signs Windows programs in place with Authenticode (osslsigncode), when a certificate is given;
# else says that each stays unsigned. The build calls it for talvo.exe and talvo-check.exe, for
# the uninstaller before the installer takes it in (!uninstfinalize) and for the installer
# (!finalize).
#
#   sign.sh [--as NAME] FILE.exe...
#
# --as NAME names the one file so in what it says (makensis hands over a temporary file).
# TALVO_SIGN_CERT   the certificate file (PEM or DER, with the certificates that vouch for it)
# TALVO_SIGN_KEY    its private key file
# TALVO_SIGN_PASS_FILE
#                   a file holding the key's passphrase, or "-" to read it from standard input
#                   (asked for on a terminal); unset for a key without one. The passphrase is
#                   never put on a command line, where other users' ps would show it.
# TALVO_SIGN_TIMESTAMP
#                   the URL of an RFC 3161 time-stamp server, so that a signature outlives its
#                   certificate; unset for none (a build without a network).
set -euo pipefail

as=""
if [[ "${1:-}" == --as ]]; then
    as="$2"
    shift 2
fi
name() { echo "${as:-$(basename "$1")}"; }

if [[ -z "${TALVO_SIGN_CERT:-}" || -z "${TALVO_SIGN_KEY:-}" ]]; then
    for file in "$@"; do
        echo "$(name "$file"): unsigned (no TALVO_SIGN_CERT and TALVO_SIGN_KEY given)"
    done
    exit 0
fi
command -v osslsigncode >/dev/null || {
    echo "sign.sh: osslsigncode is not installed (apt-get install osslsigncode)" >&2
    exit 1
}
for named in TALVO_SIGN_CERT TALVO_SIGN_KEY; do
    [[ -r "${!named}" ]] || {
        echo "sign.sh: $named names ${!named}, which cannot be read" >&2
        exit 1
    }
done

passphrase=""
from_stdin=false
case "${TALVO_SIGN_PASS_FILE:-}" in
"") ;;
-)
    from_stdin=true
    if [[ -t 0 ]]; then
        read -rs -p "Passphrase of $TALVO_SIGN_KEY: " passphrase </dev/tty >&2
        echo >&2
    else
        IFS= read -r passphrase || [[ -n "$passphrase" ]] || {
            echo "sign.sh: no passphrase on standard input" >&2
            exit 1
        }
    fi
    ;;
*)
    [[ -r "$TALVO_SIGN_PASS_FILE" ]] || {
        echo "sign.sh: TALVO_SIGN_PASS_FILE names $TALVO_SIGN_PASS_FILE, which cannot be read" >&2
        exit 1
    }
    ;;
esac

timestamp=()
[[ -n "${TALVO_SIGN_TIMESTAMP:-}" ]] && timestamp=(-ts "$TALVO_SIGN_TIMESTAMP")

for file in "$@"; do
    signed="$file.signed"
    rm -f "$signed"
    args=(sign -certs "$TALVO_SIGN_CERT" -key "$TALVO_SIGN_KEY" -h sha256 -n TALVO
        "${timestamp[@]}" -in "$file" -out "$signed")
    # The passphrase reaches osslsigncode through a pipe that printf, a shell builtin, fills.
    if $from_stdin; then
        osslsigncode "${args[@]}" -readpass /dev/fd/3 3< <(printf '%s\n' "$passphrase") >/dev/null
    elif [[ -n "${TALVO_SIGN_PASS_FILE:-}" ]]; then
        osslsigncode "${args[@]}" -readpass "$TALVO_SIGN_PASS_FILE" >/dev/null
    else
        osslsigncode "${args[@]}" >/dev/null
    fi
    mv "$signed" "$file"
    echo "$(name "$file"): signed with $(basename "$TALVO_SIGN_CERT")"
done
