#!/usr/bin/env bash
# Builds the Debian package from the build folder into PACKAGE_DIR, for the package tests.
# Usage: package_build.sh BUILD_DIR PACKAGE_DIR
set -euo pipefail
build=$1
out=$2
source "$(dirname "$0")/require_tools.sh"
require_tools cpack dpkg-deb dpkg-shlibdeps
rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
ls "$out"/tonvale_*.deb
