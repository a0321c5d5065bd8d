#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the program through the bin/ link: the
# installed program must find its program folder (and so its Samples) through the link.
# Usage: installed_layout.sh BUILD_DIR WINDOW_SMOKE XCLOSE
set -euo pipefail
build=$1
smoke=$2
xclose=$3
source "$(dirname "$0")/require_tools.sh"
require_tools Xvfb xdotool xprop
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
[ -L "$prefix/bin/tonvale" ] || { echo "FAIL: bin/tonvale is not a link"; exit 1; }
[ "$(readlink -f "$prefix/bin/tonvale")" = "$(readlink -f "$prefix/lib/tonvale/tonvale")" ] ||
    { echo "FAIL: bin/tonvale does not lead to lib/tonvale/tonvale"; exit 1; }
ls "$prefix"/lib/tonvale/Samples/*.wav >/dev/null || { echo "FAIL: no installed samples"; exit 1; }
[ -f "$prefix/share/applications/tonvale.desktop" ] || { echo "FAIL: no desktop file"; exit 1; }
for size in 32 48 128 256; do
    [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/tonvale.png" ] ||
        { echo "FAIL: no ${size}px icon"; exit 1; }
done

# The window test requires a non-empty sample record, which start-up writes only when it finds
# the Samples folder beside the program.
"$smoke" "$prefix/bin/tonvale" "$xclose"
