#!/usr/bin/env bash
# Installs what is missing, builds Tonvale with its tests and runs every test.
# TONVALE_SANITIZE=ON builds and runs them under AddressSanitizer and UBSan (in build-asan).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_missing "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

build=build-tests
sanitize=${TONVALE_SANITIZE:-OFF}
if [ "$sanitize" = ON ]; then
    build=build-asan
    # Qt and fontconfig keep caches for the life of the process; leaks are not what we look for.
    export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONVALE_TESTS=ON \
    -DTONVALE_SANITIZE="$sanitize" >/dev/null
cmake --build "$build" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
