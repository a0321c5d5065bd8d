#!/usr/bin/env bash
# Debian's own checkers accept the package: lintian finds no error or warning in it, and its
# AppStream metadata, with the desktop entry and icons beside it, passes appstreamcli. Their
# info and pedantic notes are shown but do not fail the test.
# Usage: package_lint.sh PACKAGE_DIR (as package_build.sh left it)
set -euo pipefail
source "$(dirname "$0")/require_tools.sh"
require_tools lintian appstreamcli
deb=$(ls "$1"/tonvale_*.deb)
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT

status=0
echo "== lintian"
report=$(lintian --fail-on error,warning --display-info --pedantic "$deb" 2>&1) || status=$?
grep -v 'running with root privileges is not recommended' <<<"$report" || true
[ "$status" -eq 0 ] || { echo "FAIL: lintian"; status=1; }

echo "== appstreamcli"
dpkg-deb -x "$deb" "$unpacked"
appstreamcli validate-tree --no-net --pedantic "$unpacked" || { echo "FAIL: appstreamcli"; status=1; }
[ "$status" -eq 0 ] && echo "PASS"
exit "$status"
