#!/usr/bin/env bash
# Installs the Debian packages that are missing, as root or through sudo. Sourced by the other
# scripts.
set -euo pipefail

# What building, packaging and running the program needs (dpkg-dev: dpkg-shlibdeps works out the
# package's library dependencies).
RUN_PACKAGES=(cmake g++ make pkg-config qt6-base-dev libgl-dev libtag1-dev libsndfile1-dev sox libsox-fmt-all
    fonts-liberation dpkg-dev)
# What the tests and benchmarks need besides.
TEST_PACKAGES=(xvfb xauth xdotool x11-utils libx11-dev desktop-file-utils lintian appstream procps util-linux time strace
    exfat-fuse exfatprogs dbus at-spi2-core dbus-x11 parallel)

install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Runs a command as root: as it is when this is root, else through sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "This needs root, and sudo is not installed: $*" >&2
        exit 1
    fi
}
