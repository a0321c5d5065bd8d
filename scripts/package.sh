#!/usr/bin/env bash
# Builds the Debian package build-release/tonvale_<version>_<arch>.deb (install it with
# `sudo apt install ./build-release/tonvale_*.deb`).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_missing "${RUN_PACKAGES[@]}"

cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTONVALE_TESTS=OFF >/dev/null
cmake --build build-release -j"$(nproc)"
(cd build-release && cpack -G DEB)
ls build-release/tonvale_*.deb
