#!/usr/bin/env bash
# Takes the README's screenshot: builds the program, starts it on a private Xvfb server with the
# sample files handed over on its command line, and captures its window into docs/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_missing "${RUN_PACKAGES[@]}" xvfb xdotool imagemagick

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONVALE_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"

work=$(mktemp -d)
cleanup() {
    [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"

build/tonvale "$PWD"/build/Samples/*.wav &
app=$!
window=$(timeout 20 xdotool search --sync --name '^Tonvale Software$' | head -n 1)
sleep 1  # let the rows arrive and the window paint
mkdir -p docs
import -window "$window" docs/screenshot.png
echo "Wrote docs/screenshot.png"
