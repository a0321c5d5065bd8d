#!/usr/bin/env bash
# Installs the Debian packages that are missing. Sourced by run.sh and test.sh.
set -euo pipefail

# What building, packaging and running the program needs (dpkg-dev: dpkg-shlibdeps works out the
# package's library dependencies).
RUN_PACKAGES=(cmake g++ make pkg-config qt6-base-dev libgl-dev libtag1-dev libsndfile1-dev sox libsox-fmt-all
    fonts-liberation dpkg-dev)
# What the tests and benchmarks need besides.
TEST_PACKAGES=(xvfb xauth xdotool x11-utils libx11-dev desktop-file-utils lintian appstream procps util-linux time strace
    exfat-fuse exfatprogs dbus at-spi2-core)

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
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
