#!/usr/bin/env bash
# Slow file systems on demand, over a local folder: for benchmarks, and for trying the program
# where every request is a round trip.
#
#   bench/slowfs.sh mount delay SOURCE MOUNTPOINT [MS]   every request answered MS (1) ms late
#   bench/slowfs.sh mount sshfs SOURCE MOUNTPOINT        sshfs through a private sshd on 127.0.0.1
#   bench/slowfs.sh remount MOUNTPOINT                   the same again, every cache empty
#   bench/slowfs.sh counts MOUNTPOINT                    delay only: requests since the last call
#   bench/slowfs.sh umount MOUNTPOINT                    unmounts, stops what serves it
#
# umount says nothing of a mount point that is not mounted. Both are read-only; change SOURCE itself. Both let every user in (allow_other); the delay
# mount checks the caller's permissions only with SLOWFS_PERMISSIONS=1 (each check is one more
# request), so that trials as an unprivileged user see its modes. "delay" (bench/delayfs.py) keeps no cache, so a
# change shows at once; sshfs keeps its own caches, as on a real network mount. The sshd runs as
# the caller with its own config, host key and authorized key in the mount's state folder (under
# $SLOWFS_STATE, /tmp/talvo-slowfs by default), reads no system config, listens on 127.0.0.1
# only, and is stopped by umount. Needs FUSE (/dev/fuse), and the Debian packages in
# SLOWFS_PACKAGES (scripts/packages.sh).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
states="${SLOWFS_STATE:-/tmp/talvo-slowfs}"

usage() {
    sed -n '5,9p' "$0" | sed 's/^# *//' >&2
    exit 2
}

# state_of MOUNTPOINT: the mount's own folder, named after its absolute path.
state_of() {
    local path
    path="$(realpath -m "$1")"
    echo "$states/${path//\//_}"
}

wait_for() { # wait_for SECONDS COMMAND...: until the command succeeds
    local tries=$(($1 * 20))
    shift
    until "$@" >/dev/null 2>&1; do
        ((--tries > 0)) || return 1
        sleep 0.05
    done
}

mount_delay() { # STATE SOURCE MOUNTPOINT MS
    local state="$1"
    mkfifo "$state/control"
    # Debian's python3 for Debian's python3-fusepy, whatever python3 the PATH finds first.
    local permissions=()
    [[ "${SLOWFS_PERMISSIONS:-0}" == 1 ]] && permissions=(--permissions)
    setsid /usr/bin/python3 "$here/delayfs.py" --delay-ms "$4" "${permissions[@]}" \
        --control "$state/control" \
        --counts "$state/counts.json" "$2" "$3" </dev/null >"$state/delayfs.log" 2>&1 &
    echo $! >"$state/delayfs.pid"
    wait_for 10 mountpoint -q "$3" || { cat "$state/delayfs.log" >&2; return 1; }
}

start_sshd() { # STATE: writes the keys and configs, starts sshd, sets port
    local state="$1" user
    user="$(id -un)"
    ssh-keygen -q -t ed25519 -N '' -C slowfs-host -f "$state/host_key"
    ssh-keygen -q -t ed25519 -N '' -C slowfs-client -f "$state/client_key"
    cp "$state/client_key.pub" "$state/authorized_keys"
    port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
    # StrictModes would refuse keys below a world-writable /tmp; the folder itself is private.
    cat >"$state/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $port
HostKey $state/host_key
PidFile $state/sshd.pid
AuthorizedKeysFile $state/authorized_keys
AllowUsers $user
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
UsePAM no
StrictModes no
X11Forwarding no
AllowTcpForwarding no
Subsystem sftp internal-sftp
LogLevel ERROR
EOF
    cat >"$state/ssh_config" <<EOF
Host slowfs
    HostName 127.0.0.1
    Port $port
    User $user
    IdentityFile $state/client_key
    IdentitiesOnly yes
    UserKnownHostsFile $state/known_hosts
    GlobalKnownHostsFile /dev/null
    StrictHostKeyChecking yes
    BatchMode yes
EOF
    echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$state/host_key.pub")" >"$state/known_hosts"
    # sshd's own folder for its unprivileged child, which the system's service makes at start.
    mkdir -p /run/sshd
    /usr/sbin/sshd -f "$state/sshd_config" -E "$state/sshd.log"
    wait_for 10 ssh -F "$state/ssh_config" slowfs true || { cat "$state/sshd.log" >&2; return 1; }
}

mount_sshfs() { # STATE SOURCE MOUNTPOINT
    local state="$1" port
    start_sshd "$state"
    sshfs -F "$state/ssh_config" "slowfs:$2" "$3" -o ro,allow_other
}

do_mount() { # KIND SOURCE MOUNTPOINT [MS]
    local kind="$1" source mnt="$3" ms="${4:-1}" state
    source="$(realpath "$2")"
    state="$(state_of "$mnt")"
    mountpoint -q "$mnt" && { echo "slowfs: $mnt is mounted already" >&2; exit 1; }
    mkdir -p "$states" "$mnt"
    rm -rf "$state"
    mkdir -m 700 "$state"
    printf '%s\n' "$kind" "$source" "$ms" "${SLOWFS_PERMISSIONS:-0}" >"$state/how"
    case "$kind" in
    delay) mount_delay "$state" "$source" "$mnt" "$ms" ;;
    sshfs) mount_sshfs "$state" "$source" "$mnt" ;;
    *) usage ;;
    esac || { do_umount "$mnt"; exit 1; }
}

do_umount() { # MOUNTPOINT
    local mnt="$1" state pid
    state="$(state_of "$mnt")"
    if mountpoint -q "$mnt"; then
        fusermount -u "$mnt" 2>/dev/null || fusermount -uz "$mnt"
    fi
    [[ -d "$state" ]] || return 0
    for pid in "$state/delayfs.pid" "$state/sshd.pid"; do
        [[ -f "$pid" ]] || continue
        pid="$(cat "$pid")"
        kill "$pid" 2>/dev/null || true
        wait_for 10 bash -c "! kill -0 $pid" || true
    done
    rm -rf "$state"
}

do_remount() { # MOUNTPOINT
    local state how
    state="$(state_of "$1")"
    [[ -f "$state/how" ]] || { echo "slowfs: $1 was not mounted by slowfs.sh" >&2; exit 1; }
    mapfile -t how <"$state/how"
    do_umount "$1"
    SLOWFS_PERMISSIONS="${how[3]}" do_mount "${how[0]}" "${how[1]}" "$1" "${how[2]}"
}

do_counts() { # MOUNTPOINT: the counts as JSON on stdout
    local state
    state="$(state_of "$1")"
    [[ -p "$state/control" ]] || { echo "slowfs: $1 counts nothing (not a delay mount)" >&2; exit 1; }
    rm -f "$state/counts.json"
    echo dump >"$state/control"
    wait_for 10 test -f "$state/counts.json"
    cat "$state/counts.json"
    echo
}

case "${1:-}" in
mount) (($# >= 4)) || usage; do_mount "$2" "$3" "$4" "${5:-1}" ;;
remount) (($# == 2)) || usage; do_remount "$2" ;;
umount) (($# == 2)) || usage; do_umount "$2" ;;
counts) (($# == 2)) || usage; do_counts "$2" ;;
*) usage ;;
esac
