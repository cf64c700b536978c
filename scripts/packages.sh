# Debian packages for the scripts beside this file, in one place; sourced, not run.
#
#   source scripts/packages.sh
#   install_missing "${PACKAGES[@]}"

# What configuring and building the whole build folder, its tests and the package check need.
PACKAGES=(
    cmake ninja-build g++
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
    libgtest-dev googletest
    # Unicode normalisation of names (ICU); the Unicode data the case-folding table is made from
    # and checked against (scripts/make-case-fold-table.py).
    libicu-dev unicode-data python3
    # logind's inhibitor lock and the desktop's notifications (sd-bus); the tests' private bus
    # and the stand-ins for logind and the notification server on it.
    libsystemd-dev dbus-daemon python3-dbus python3-gi
    xvfb xauth fonts-dejavu-core
    strace rsync diffutils
    desktop-file-utils appstream dpkg-dev file
    # talvo-check's tests read its JSON with jq and check its man page with man.
    jq man-db
    # The Windows program: the cross compiler, Wine to run it and its tests, NSIS for the
    # installer, xdotool and ImageMagick to drive and photograph its window.
    g++-mingw-w64-x86-64-posix mingw-w64 wine wine64 nsis xdotool imagemagick
    # The packages' test: the zip unpacked, and its programs signed with a throw-away certificate
    # (openssl) and checked (osslsigncode, which a signed build uses too).
    unzip openssl osslsigncode
)

# What photographing the window on a virtual display needs besides.
SCREENSHOT_PACKAGES=(xvfb x11-apps x11-utils imagemagick fonts-dejavu-core)

# What the slow-storage benchmark and its mounts need (bench/slow-bench.sh, bench/slowfs.sh):
# sshfs through a private sshd, and the FUSE passthrough's library for Debian's python3.
SLOWFS_PACKAGES=(sshfs openssh-server openssh-client python3-fusepy fuse3 rsync diffutils strace time)

# install_missing PACKAGE...: installs those not installed yet, through sudo when not root.
install_missing() {
    local missing=() pkg status
    for pkg in "$@"; do
        status="$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)"
        [[ "$status" == installed ]] || missing+=("$pkg")
    done
    if ((${#missing[@]} == 0)); then
        echo "==> All $# needed packages are installed"
        return
    fi
    local sudo=()
    if [[ "$(id -u)" != 0 ]]; then
        sudo=(sudo)
    fi
    echo "==> Installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update
    local chosen=()
    for pkg in "${missing[@]}"; do
        chosen+=("$(at_running_version "$pkg")")
    done
    "${sudo[@]}" apt-get install -y --no-install-recommends "${chosen[@]}"
}

# at_running_version PACKAGE: the headers of a library the running system is built on (systemd's)
# at that library's installed version, so that installing them never upgrades the system's own
# packages under it; the package as it is where that version is no longer offered.
at_running_version() {
    local library version
    case "$1" in
    libsystemd-dev) library=libsystemd0 ;;
    *)
        echo "$1"
        return
        ;;
    esac
    version="$(dpkg-query -W -f='${Version}' "$library" 2>/dev/null || true)"
    if [[ -n "$version" ]] && apt-cache show "$1=$version" >/dev/null 2>&1; then
        echo "$1=$version"
    else
        echo "$1"
    fi
}
