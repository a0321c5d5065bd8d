#!/usr/bin/env bash
# Starts the real program on a real X server (Xvfb, the xcb platform), checks that the window
# "Tonvale Software" appears at 536 x 500 and carries its icon in all four sizes, closes it like
# a window manager would, and checks the settings that start-up wrote.
# Usage: window_smoke.sh PROGRAM XCLOSE
set -euo pipefail
program=$1
xclose=$2
source "$(dirname "$0")/require_tools.sh"
require_tools Xvfb xdotool xprop
source "$(dirname "$0")/../../scripts/private-x.sh"

"$program" &
app=$!
window=$(timeout 20 xdotool search --sync --name '^Tonvale Software$' | head -n 1)
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
echo "window $window geometry $geometry"
[ "$geometry" = "536x500" ] || { echo "FAIL: expected 536x500, got $geometry"; exit 1; }

# _NET_WM_ICON holds the images one after another: width, height, then width x height pixels.
icons=$(xprop -id "$window" -len 4000000 -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON |
    sed -n 's/^_NET_WM_ICON=//p' | tr ',' ' ' |
    awk '{ for (i = 1; i + 1 <= NF; i += 2 + $i * $(i + 1)) { printf "%s%dx%d", sep, $i, $(i + 1); sep = " " } }')
echo "window icon sizes: ${icons:-none}"
[ "$icons" = "32x32 48x48 128x128 256x256" ] || { echo "FAIL: the window does not carry its icon"; exit 1; }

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
