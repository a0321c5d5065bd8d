#!/usr/bin/env bash
# Without any display the program says so plainly and ends, instead of crashing.
set -uo pipefail
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" 2>&1)
status=$?
echo "$output"
[ "$status" -eq 1 ] || { echo "FAIL: exit status $status"; exit 1; }
grep -q "no display was found" <<<"$output" || { echo "FAIL: no plain message"; exit 1; }
echo "PASS"
