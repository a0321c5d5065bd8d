#!/usr/bin/env bash
# Starts the real program the way the desktop's "Open With" does, with a path that does not
# exist: once the window shows, the message that lists the skipped path must come up.
# Usage: open_with_smoke.sh PROGRAM
set -euo pipefail
program=$1
source "$(dirname "$0")/require_tools.sh"
require_tools Xvfb xdotool
source "$(dirname "$0")/../../scripts/private-x.sh"

"$program" "$work/no such file ♪.wav" &
app=$!
timeout 20 xdotool search --sync --name '^Tonvale Software$' >/dev/null
box=$(timeout 20 xdotool search --sync --name '^Tonvale$' | head -n 1)
echo "message box window $box"
kill -0 "$app" || { echo "FAIL: the program ended"; exit 1; }
echo "PASS"
