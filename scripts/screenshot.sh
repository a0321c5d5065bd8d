#!/usr/bin/env bash
# Takes the README's screenshot: builds the program, starts it on a private Xvfb server with the
# sample files handed over on its command line, and captures its window into docs/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_missing "${RUN_PACKAGES[@]}" xvfb xdotool imagemagick

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONVALE_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"

source scripts/private-x.sh

build/tonvale "$PWD"/build/Samples/*.wav &
app=$!
window=$(timeout 20 xdotool search --sync --name '^Tonvale Software$' | head -n 1)
sleep 1  # let the rows arrive and the window paint
mkdir -p docs
import -window "$window" docs/screenshot.png
echo "Wrote docs/screenshot.png"
