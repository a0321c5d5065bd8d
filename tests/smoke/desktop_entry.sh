#!/usr/bin/env bash
# The menu entry passes the desktop's own checker.
# Usage: desktop_entry.sh DESKTOP_FILE
set -euo pipefail
source "$(dirname "$0")/require_tools.sh"
require_tools desktop-file-validate
desktop-file-validate "$1"
echo "PASS"
