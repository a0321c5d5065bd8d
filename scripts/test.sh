#!/usr/bin/env bash
# Installs what is missing, builds Tonvale with its tests and runs every test.
# TONVALE_SANITIZE=ON builds and runs them under AddressSanitizer and UBSan (in build-asan).
# Arguments go to ctest (e.g. -R test_paths).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_missing "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

build=build-tests
sanitize=${TONVALE_SANITIZE:-OFF}
# The benchmarks are built with the plain build alone: they are run by hand, and figures taken
# under the sanitizers would mean nothing.
bench=ON
if [ "$sanitize" = ON ]; then
    build=build-asan
    bench=OFF
    # Leaks are looked for too; what Qt, fontconfig and the desktop libraries keep for the life
    # of the process on purpose is named in tests/lsan.supp.
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

# In CI every compiler warning is an error; TONVALE_WERROR=ON|OFF chooses for yourself.
werror=${TONVALE_WERROR:-OFF}
[ "${CI:-}" = true ] && werror=${TONVALE_WERROR:-ON}

# Line tables only (-g1): a backtrace or a sanitizer's report still names file and line, and the
# build is faster than with full debug information.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DTONVALE_TESTS=ON -DTONVALE_SANITIZE="$sanitize" -DTONVALE_BENCH="$bench" \
    -DTONVALE_WERROR="$werror" >/dev/null
cmake --build "$build" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@" || status=$?
# CTest shows nothing of a skipped test or case: say why each one was skipped (a tool not
# installed, a disk that cannot be mounted here).
awk '/^[0-9]+\/[0-9]+ Testing: / { test = $3 } /^SKIP *: / { print test ": " $0 }' \
    "$build/Testing/Temporary/LastTest.log" 2>/dev/null || true
exit "$status"
