#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks what it holds and depends on.
# Usage: package_contents.sh BUILD_DIR
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/tonvale_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in sox libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins fonts-liberation; do
    grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || { echo "FAIL: does not depend on $needed"; exit 1; }
done
contents=$(dpkg-deb -c "$deb")
for path in './usr/bin/tonvale -> ../lib/tonvale/tonvale' ./usr/lib/tonvale/tonvale \
    ./usr/share/applications/tonvale.desktop ./usr/share/icons/hicolor/48x48/apps/tonvale.png; do
    grep -qF "$path" <<<"$contents" || { echo "FAIL: the package lacks $path"; exit 1; }
done
grep -q '\./usr/lib/tonvale/Samples/.*\.wav$' <<<"$contents" || { echo "FAIL: no samples"; exit 1; }
echo "PASS"
