#!/usr/bin/env bash
# The command line against sox alone: 400 short stereo WAV files converted by
# "tonvale --convert -j N" and by "xargs -n 2 -P N sox" fed the same source/result pairs, with
# the same N (one per core unless given), in alternating rounds, each into a fresh folder.
# Goal: the program takes at most 1.0 times as long as sox alone, median of the rounds.
# Usage: bench/command_line_speed.sh TONVALE [FILES] [ROUNDS] [JOBS]
set -euo pipefail
program=$(readlink -f "$1")
files=${2:-400}
rounds=${3:-5}
jobs=${4:-$(nproc)}
command -v sox >/dev/null || { echo "needs sox"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Settings of its own: no user's "Parallel Conversions" changes what is measured.
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"

mkdir -p "$work/sources"
sox -q -n -r 44100 -c 2 -b 16 "$work/template.wav" synth 1 whitenoise vol 0.5
for i in $(seq -w 1 "$files"); do
    cp "$work/template.wav" "$work/sources/take $i.wav"
done

now() { date +%s%N; }

run_ours() {
    "$program" --convert -q -j "$jobs" -o "$work/ours$1" "$work/sources" >/dev/null
}
# Each result flushed to the disk, as the program flushes each of its own.
run_theirs() {
    for source in "$work/sources"/*.wav; do
        name=${source##*/}
        printf '%s\0%s\0' "$source" "$work/theirs$1/${name%.wav}.aif"
    done | xargs -0 -n 2 -P "$jobs" sh -c 'sox "$1" "$2" && sync "$2"' sh
}
timed() {
    local start end
    start=$(now)
    "$@"
    end=$(now)
    echo $((end - start))
}

# One round of each, which goes first alternating; prints "<program ns> <sox ns>".
round() {
    local n=$1 ours theirs made
    mkdir -p "$work/ours$n" "$work/theirs$n"
    if [ $((n % 2)) -eq 1 ]; then
        ours=$(timed run_ours "$n")
        theirs=$(timed run_theirs "$n")
    else
        theirs=$(timed run_theirs "$n")
        ours=$(timed run_ours "$n")
    fi
    made=$(find "$work/ours$n" -name '*.aif' | wc -l)
    [ "$made" -eq "$files" ] || { echo "the program made $made of $files results" >&2; exit 1; }
    rm -rf "$work/ours$n" "$work/theirs$n"
    echo "$ours $theirs"
}

echo "$files files of 1 s, $jobs at once, $rounds rounds"
ratios=
for n in $(seq "$rounds"); do
    measured=$(round "$n") || exit 1
    read -r ours theirs <<<"$measured"
    ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.4f", a / b }')
    printf '  round %d: tonvale %.3f s, sox alone %.3f s, ratio %s\n' "$n" \
        "$(awk -v t="$ours" 'BEGIN { print t / 1e9 }')" \
        "$(awk -v t="$theirs" 'BEGIN { print t / 1e9 }')" "$ratio"
    ratios+="$ratio"$'\n'
done
median=$(sort -n <<<"${ratios%$'\n'}" | sed -n "$(( (rounds + 1) / 2 ))p")
verdict=$(awk -v m="$median" 'BEGIN { print (m <= 1.0 ? "PASS" : "FAIL") }')
echo "tonvale --convert against xargs -P $jobs sox, median of $rounds rounds: $median (goal <= 1.0) $verdict"
[ "$verdict" = PASS ] || exit 2
