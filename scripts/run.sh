#!/usr/bin/env bash
# Installs what is missing, builds Tonvale and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/release-build.sh
install_missing "${RUN_PACKAGES[@]}"
build_release

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Tonvale is built (build-release/tonvale), but no display was found to show its window:" >&2
    echo "run this from a desktop session, or over SSH with X forwarding (ssh -X)." >&2
    exit 1
fi
exec build-release/tonvale "$@"
