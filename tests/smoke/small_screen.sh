#!/usr/bin/env bash
# The window on a screen smaller than itself: 1366x768 at 200 % scaling leaves 683x384 logical
# pixels for a window of 536x500. Runs the keyboard test's case for it on a private X server.
set -euo pipefail
test=$(readlink -f "$1")
source "$(dirname "$0")/require_tools.sh"
require_tools Xvfb
PRIVATE_X_SCREEN=1366x768x24
source "$(dirname "$0")/../../scripts/private-x.sh"
status=0
QT_SCALE_FACTOR=2 "$test" -platform xcb windowInsideASmallScreen >"$work/output" 2>&1 || status=$?
cat "$work/output"
if grep -q '^SKIP' "$work/output"; then
    echo "SKIP: the private X server's screen held the whole window"
    exit 77
fi
exit "$status"
