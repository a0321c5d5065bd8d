#!/usr/bin/env bash
# What a screen reader's accessibility bus costs a run of 400 small files: the same batch
# through the program's window on a private X server with a session bus and the accessibility
# bus running, with Qt's accessibility forced on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1) and off,
# in alternating rounds. Goal: on is at most 1.10 times off, median of the rounds.
# Usage: bench/accessibility_cost.sh BENCH_CONVERSION_SPEED [ROUNDS]
set -euo pipefail
bench=$(readlink -f "$1")
rounds=${2:-7}
launcher=/usr/libexec/at-spi-bus-launcher
for tool in Xvfb dbus-run-session "$launcher"; do
    command -v "$tool" >/dev/null || { echo "needs $tool (packages xvfb, dbus, at-spi2-core)"; exit 1; }
done
source "$(dirname "$0")/../scripts/private-x.sh"

# Inside a session bus of its own, with the accessibility bus started.
cat >"$work/session.sh" <<INNER
#!/usr/bin/env bash
set -euo pipefail
"$launcher" --launch-immediately >/dev/null 2>&1 &
sleep 1
for round in \$(seq $rounds); do
    for a11y in \$(( round % 2 )) \$(( (round + 1) % 2 )); do
        if [ "\$a11y" = 1 ]; then
            line=\$(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$bench" --one-batch --files 400 --seconds 0.1 2>/dev/null)
        else
            line=\$(env -u QT_LINUX_ACCESSIBILITY_ALWAYS_ON "$bench" --one-batch --files 400 --seconds 0.1 2>/dev/null)
        fi
        echo "\$round \$a11y \$line"
    done
done
INNER
chmod +x "$work/session.sh"
dbus-run-session -- "$work/session.sh" | tee "$work/results" | sed 's/^/  /'

if awk '$2 == 1 && $6 != 1 { bad = 1 } END { exit bad ? 0 : 1 }' "$work/results"; then
    echo "the accessibility bus did not come up; nothing was measured"
    exit 1
fi
ratios=$(awk '{ t[$1 "," $2] = $4; rounds[$1] = 1 }
    END { for (r in rounds) printf "%.4f\n", t[r ",1"] / t[r ",0"] }' "$work/results" | sort -n)
count=$(wc -l <<<"$ratios")
median=$(sed -n "$(( (count + 1) / 2 ))p" <<<"$ratios")
verdict=$(awk -v m="$median" 'BEGIN { print (m <= 1.10 ? "PASS" : "FAIL") }')
echo "accessibility on against off, median of $count rounds: $median (goal <= 1.10) $verdict"
[ "$verdict" = PASS ] || exit 2
