#!/usr/bin/env bash
# Fails when a source file includes a header of an area at its own level or above: the areas
# lean one way only. From the bottom: core; paths; settings and shell; common; intake, listui
# and conversion; app.
# Usage: check_layers.sh SRC_FOLDER
set -euo pipefail
src=$1

level() {
    case "$1" in
        core) echo 0 ;;
        paths) echo 1 ;;
        settings | shell) echo 2 ;;
        common) echo 3 ;;
        intake | listui | conversion) echo 4 ;;
        app) echo 5 ;;
        *) echo unknown ;;
    esac
}

bad=0
while IFS= read -r file; do
    area=${file#"$src"/}
    area=${area%%/*}
    own=$(level "$area")
    if [ "$own" = unknown ]; then
        echo "FAIL: $file lies in an area without a level: $area"
        bad=1
        continue
    fi
    while IFS= read -r included; do
        theirs=$(level "$included")
        if [ "$theirs" = unknown ]; then
            echo "FAIL: $file includes from an area without a level: $included/"
            bad=1
        elif [ "$included" != "$area" ] && [ "$theirs" -ge "$own" ]; then
            echo "FAIL: $file ($area) includes $included/, which is not below it"
            bad=1
        fi
    done < <(sed -n -E 's|^[[:space:]]*#[[:space:]]*include[[:space:]]+"([a-z]+)/.*|\1|p' "$file")
done < <(find "$src" -mindepth 2 -name '*.h' -o -mindepth 2 -name '*.cpp')

[ "$bad" -eq 0 ] && echo "PASS: every include points to a lower area"
exit "$bad"
