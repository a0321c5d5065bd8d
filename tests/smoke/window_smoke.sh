#!/usr/bin/env bash
# Starts the real program on a real X server (Xvfb, the xcb platform), checks that the window
# "Tonvale Software" appears at 536 x 447, closes it like a window manager would, and checks
# the settings that start-up wrote.
# Usage: window_smoke.sh PROGRAM XCLOSE
set -euo pipefail
program=$1
xclose=$2
source "$(dirname "$0")/../../scripts/private-x.sh"

"$program" &
app=$!
window=$(timeout 20 xdotool search --sync --name '^Tonvale Software$' | head -n 1)
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
echo "window $window geometry $geometry"
[ "$geometry" = "536x447" ] || { echo "FAIL: expected 536x447, got $geometry"; exit 1; }

"$xclose" "$window"
status=0
timeout 10 tail --pid="$app" -f /dev/null || { echo "FAIL: the program did not end on close"; exit 1; }
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || { echo "FAIL: the program ended with status $status"; exit 1; }

ini="$XDG_CONFIG_HOME/Quorvane.ini"
[ -f "$ini" ] || { echo "FAIL: no settings file $ini"; exit 1; }
grep -q '^\[Tonvale%20Software\]$' "$ini" || { echo "FAIL: no section"; cat "$ini"; exit 1; }
grep -q "^Output%20Folder=.*/$" "$ini" || { echo "FAIL: no output folder"; cat "$ini"; exit 1; }
grep -q '^Snapshot=.' "$ini" || { echo "FAIL: no sample record (Samples folder not found)"; cat "$ini"; exit 1; }
echo "PASS"
