#!/usr/bin/env bash
# Ends the real program in the middle of a run from outside, with the real sox at work on a long
# file: with TERM (a logout) it ends as when its window closes, and with KILL (a task manager)
# it cannot clean up, but its converter ends with it and the next start removes the unfinished
# result. Either way no sox runs on and no hidden result stays, and an unrelated hidden file in
# the same folder is left alone.
# Usage: end_during_run_smoke.sh PROGRAM TERM|KILL
set -euo pipefail
program=$1
how=$2
source "$(dirname "$0")/require_tools.sh"
require_tools Xvfb xdotool sox pgrep
source "$(dirname "$0")/../../scripts/private-x.sh"
export XDG_STATE_HOME="$work/state"

music="$work/music"
mkdir -p "$music" "$XDG_CONFIG_HOME"
# Long enough for the converter to be caught at work: ten minutes, 96 kHz, 32 bits. Only its
# length matters: a header, then silence that takes no room on the disk.
source "$(dirname "$0")/sparse_wav.sh"
sparse_wav "$music/long.wav" 600
touch "$music/.other.part-Zz9Zz9.aif"
printf '[Tonvale%%20Software]\nOption1=False\nOption2=True\n' >"$XDG_CONFIG_HOME/Quorvane.ini"

parts() { find "$music" -name '.long.part-*' | wc -l; }

"$program" "$music/long.wav" &
app=$!
window=$(timeout 20 xdotool search --sync --name '^Tonvale Software$' | head -n 1)
# "Start Converting" spans the window's width at 430 to 457 pixels from its top. The row must
# be in the list first: the click is repeated until a converter is at work.
converter=
for _ in $(seq 200); do
    converter=$(pgrep -P "$app" -x sox || true)
    [ -n "$converter" ] && [ "$(parts)" -eq 1 ] && break
    xdotool mousemove --window "$window" 268 443 click 1 2>/dev/null || true
    sleep 0.05
done
[ -n "$converter" ] || { echo "FAIL: no converter started"; exit 1; }
echo "sox $converter at work on long.wav; ending the program with $how"

if [ "$how" = KILL ]; then
    # Held where it is, sox cannot finish by itself while the program's end is looked at: only
    # the end of the program can end it.
    kill -STOP "$converter"
fi
kill -"$how" "$app"
timeout 10 tail --pid="$app" -f /dev/null || { echo "FAIL: the program did not end"; exit 1; }
wait "$app" || true
app=
for _ in $(seq 100); do
    kill -0 "$converter" 2>/dev/null || break
    sleep 0.05
done
if kill -0 "$converter" 2>/dev/null; then
    echo "FAIL: sox $converter runs on after the program ended"
    kill -9 "$converter"
    exit 1
fi

if [ "$how" = KILL ]; then
    [ "$(parts)" -eq 1 ] || { echo "FAIL: the killed run left no unfinished result to clear"; exit 1; }
    # The next start clears what the killed run left.
    "$program" &
    app=$!
    for _ in $(seq 200); do
        [ "$(parts)" -eq 0 ] && break
        sleep 0.05
    done
    kill -TERM "$app"
    wait "$app" || true
    app=
fi
left=$(ls -A "$music" | grep -v -x -e long.wav -e .other.part-Zz9Zz9.aif || true)
[ -z "$left" ] || { echo "FAIL: left behind in the music folder: $left"; exit 1; }
[ -e "$music/.other.part-Zz9Zz9.aif" ] || { echo "FAIL: the unrelated hidden file is gone"; exit 1; }
echo "PASS"
