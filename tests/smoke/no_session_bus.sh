#!/usr/bin/env bash
# Starts the real program on a bare X server without a session bus (no DBUS_SESSION_BUS_ADDRESS,
# nothing at $XDG_RUNTIME_DIR/bus), as over `ssh -X` to a machine without a desktop, converts a
# file and ends it. libdbus would launch a bus of its own through dbus-launch, which outlives
# the program: the dbus-daemon processes of this test's session are counted before and after,
# and none may have been added.
# Usage: no_session_bus.sh PROGRAM XCLOSE
set -euo pipefail
program=$1
xclose=$2
source "$(dirname "$0")/require_tools.sh"
# Without dbus-launch (package dbus-x11) no bus could be launched, and nothing would be shown.
require_tools Xvfb xdotool sox pgrep dbus-launch
source "$(dirname "$0")/../../scripts/private-x.sh"
unset DBUS_SESSION_BUS_ADDRESS

# The buses started with this session's environment: other users of the machine may run their
# own.
session_buses() {
    local pid
    for pid in $(pgrep -x dbus-daemon); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" &&
            echo "$pid"
    done
    true
}
before=$(session_buses | wc -l)

music="$work/music"
mkdir -p "$music" "$XDG_CONFIG_HOME"
sox -q -n -r 8000 -c 2 "$music/song.wav" synth 0.5 sine 440
# Results beside their sources.
printf '[Tonvale%%20Software]\nOption1=False\nOption2=True\n' >"$XDG_CONFIG_HOME/Quorvane.ini"

"$program" "$music/song.wav" &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tonvale Software$' | head -n 1)
# A run, so that its progress and end notices are sent too. "Start Converting" spans the
# window's width at 430 to 457 pixels from its top; a click that came before the file landed
# in the list gets the "No files added." box, which is closed and the click made again. The
# run's "Done." box shows once the result is made.
done_box=
for _ in $(seq 5); do
    xdotool mousemove --window "$window" 268 443 click 1
    box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tonvale$' | head -n 1)
    [ -f "$music/song.aif" ] && { done_box=$box; break; }
    "$xclose" "$box"
    timeout 10 sh -c "while xdotool search --onlyvisible --name '^Tonvale\$' >/dev/null 2>&1; do sleep 0.05; done"
done
[ -n "$done_box" ] || { echo "FAIL: the file was not converted"; exit 1; }

kill -TERM "$app"
timeout 10 tail --pid="$app" -f /dev/null || { echo "FAIL: the program did not end"; exit 1; }
wait "$app" || true
app=

after=$(session_buses)
echo "dbus-daemon processes of this session: $before before, $(wc -w <<<"$after") after"
if [ "$(wc -w <<<"$after")" -gt "$before" ]; then
    echo "FAIL: the program started a session bus that outlives it:"
    for pid in $after; do ps -o pid=,args= -p "$pid" || true; done
    kill $after 2>/dev/null || true
    exit 1
fi
echo "PASS"
