#!/usr/bin/env bash
# Checks what the Debian package holds and depends on.
# Usage: package_contents.sh PACKAGE_DIR (as package_build.sh left it)
set -euo pipefail
deb=$(ls "$1"/tonvale_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in sox libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 qt6-qpa-plugins fonts-liberation; do
    grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || { echo "FAIL: does not depend on $needed"; exit 1; }
done
contents=$(dpkg-deb -c "$deb")
for path in './usr/bin/tonvale -> ../lib/tonvale/tonvale' ./usr/lib/tonvale/tonvale \
    ./usr/share/applications/tonvale.desktop ./usr/share/icons/hicolor/48x48/apps/tonvale.png \
    ./usr/share/metainfo/example.tonvale.tonvale.metainfo.xml \
    ./usr/share/man/man1/tonvale.1.gz \
    ./usr/share/doc/tonvale/copyright ./usr/share/doc/tonvale/changelog.gz; do
    grep -qF "$path" <<<"$contents" || { echo "FAIL: the package lacks $path"; exit 1; }
done
grep -q '\./usr/lib/tonvale/Samples/.*\.wav$' <<<"$contents" || { echo "FAIL: no samples"; exit 1; }

# The changelog's newest entry is this very version.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
version=$(dpkg-deb -f "$deb" Version)
newest=$(gzip -dc "$unpacked/usr/share/doc/tonvale/changelog.gz" | sed -n '1s/^tonvale (\([^)]*\)).*/\1/p')
[ "$newest" = "$version" ] || { echo "FAIL: the changelog's newest entry is '$newest', the package is $version"; exit 1; }
echo "PASS"
