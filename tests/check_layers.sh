#!/usr/bin/env bash
# Fails when the source reaches past the areas it declares (src/CMakeLists.txt):
# - an include of another area's header that the area does not declare (directly or through
#   the areas it declares), or a header outside every area;
# - a quoted relative include ("../x.h", "a/../b.h"), which the compiler finds beside the
#   including file before any include path, and so past every area's fence;
# - a Qt header named with its module ("<QtWidgets/QWidget>"), which Qt Core's include path
#   reaches whatever the area declares;
# - an area's link check that needs a Qt module the area does not reach (readelf's NEEDED).
# Usage: check_layers.sh SRC_FOLDER AREA_TABLE LINK_CHECK_FOLDER
set -euo pipefail
src=$1
table=$2
checks=$3

declare -A uses qt
while IFS= read -r line; do
    [[ $line == \#* || -z $line ]] && continue
    area=${line%%:*}
    rest=${line#*: }
    uses[$area]=" ${rest%%|*} "
    qt[$area]=" ${rest#*| } "
done <"$table"

bad=0
fail() {
    echo "FAIL: $*"
    bad=1
}

while IFS= read -r file; do
    area=${file#"$src"/}
    area=${area%%/*}
    if [ -z "${uses[$area]+set}" ]; then
        fail "$file lies in a folder that is no declared area: $area"
        continue
    fi
    while IFS= read -r included; do
        case "$included" in
            ../* | ./* | */../* | */./*)
                fail "$file includes \"$included\", a relative path past the areas' include roots"
                continue
                ;;
        esac
        theirs=${included%%/*}
        if [ "$theirs" = "$included" ]; then
            fail "$file includes \"$included\", which names no area"
        elif [ "$theirs" != "$area" ] && [[ ${uses[$area]} != *" $theirs "* ]]; then
            fail "$file ($area) includes \"$included\" of $theirs, which $area does not declare"
        fi
    done < <(sed -n -E 's|^[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]+)".*|\1|p' "$file")
    # Unprefixed, a Qt header is found only through its module's own include path, which an
    # area gets only by declaring the module.
    while IFS= read -r included; do
        fail "$file includes <$included>: name Qt headers without their module"
    done < <(sed -n -E 's|^[[:space:]]*#[[:space:]]*include[[:space:]]+<(Qt[A-Za-z]+/[^>]*)>.*|\1|p' "$file")
done < <(find "$src" -mindepth 2 \( -name '*.h' -o -name '*.cpp' \))

# What each area's link check needs of Qt is what it declares, no more: an area that declares
# no Gui runs where there is no display, and so does everything built on it alone.
for area in "${!uses[@]}"; do
    program=$checks/link_check_$area
    [ -x "$program" ] || {
        fail "the link check of $area was not built: $program"
        continue
    }
    while IFS= read -r library; do
        module=${library#libQt6}
        module=${module%%.so*}
        if [[ ${qt[$area]} != *" $module "* ]]; then
            fail "$area links Qt $module ($library), which it does not declare"
        fi
    done < <(readelf -d "$program" | sed -n -E 's|.*Shared library: \[(libQt6[A-Za-z]+\.so[^]]*)\].*|\1|p')
done

[ "$bad" -eq 0 ] && echo "PASS: every area includes and links only what it declares"
exit "$bad"
