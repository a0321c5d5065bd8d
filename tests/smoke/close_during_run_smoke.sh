#!/usr/bin/env bash
# Starts the real program on a real X server with a WAV file handed over on its command line,
# clicks "Start Converting", and closes the window while the converter works. The program must
# end at once, and leave behind neither its converter nor an unfinished result. The converter is
# a stand-in that never ends by itself (real sox would be done too soon to be caught).
# Usage: close_during_run_smoke.sh PROGRAM XCLOSE
set -euo pipefail
program=$1
xclose=$2
source "$(dirname "$0")/require_tools.sh"
require_tools Xvfb xdotool sox
source "$(dirname "$0")/../../scripts/private-x.sh"

music="$work/music"
mkdir -p "$music" "$work/bin" "$XDG_CONFIG_HOME"
sox -q -n -r 8000 -c 2 "$music/song.wav" synth 0.5 sine 440
# Results beside their sources.
printf '[Tonvale%%20Software]\nOption1=False\nOption2=True\n' >"$XDG_CONFIG_HOME/Quorvane.ini"
cat >"$work/bin/sox" <<STANDIN
#!/bin/sh
echo \$\$ >> "$work/converters"
echo partial > "\$5"
while :; do sleep 0.05; done
STANDIN
chmod +x "$work/bin/sox"

PATH="$work/bin:$PATH" "$program" "$music/song.wav" &
app=$!
# Once the window is viewable, a click reaches it after it has been shown.
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tonvale Software$' | head -n 1)
# "Start Converting" spans the window's fixed width at 430 to 457 pixels from its top. Should the
# click come before the file handed over has landed in the list, the "No files added." box says
# so: it is closed and the click made again.
for _ in $(seq 5); do
    xdotool mousemove --window "$window" 268 443 click 1
    box=
    for _ in $(seq 200); do
        [ -s "$work/converters" ] && ls "$music"/.song.part-* >/dev/null 2>&1 && break 2
        box=$(xdotool search --onlyvisible --name '^Tonvale$' 2>/dev/null | head -n 1) || true
        [ -n "$box" ] && break
        sleep 0.05
    done
    [ -n "$box" ] || break
    echo "Start came before the list was filled; box $box closed"
    "$xclose" "$box"
    timeout 10 sh -c "while xdotool search --onlyvisible --name '^Tonvale\$' >/dev/null 2>&1; do sleep 0.05; done"
done
converter=$(head -n 1 "$work/converters" 2>/dev/null) || { echo "FAIL: no converter started"; exit 1; }
echo "converter $converter at work: $(ls -A "$music" | tr '\n' ' ')"

"$xclose" "$window"
timeout 10 tail --pid="$app" -f /dev/null || { echo "FAIL: the program did not end on close"; exit 1; }
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || { echo "FAIL: the program ended with status $status"; exit 1; }
if kill -0 "$converter" 2>/dev/null; then
    echo "FAIL: the converter $converter still runs"
    kill -9 "$converter"
    exit 1
fi
left=$(ls -A "$music" | grep -v '^song\.wav$' || true)
[ -z "$left" ] || { echo "FAIL: left behind in the music folder: $left"; exit 1; }
echo "PASS"
