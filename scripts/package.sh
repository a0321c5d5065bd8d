#!/usr/bin/env bash
# Builds the Debian package build-release/tonvale_<version>_<arch>.deb from the build that
# run.sh makes (only what changed since is compiled). With --install, installs it too, as root
# or through sudo, with what it depends on.
set -euo pipefail
cd "$(dirname "$0")/.."
install=false
case "${1:-}" in
    --install) install=true ;;
    "") ;;
    *)
        echo "Usage: $0 [--install]" >&2
        exit 2
        ;;
esac
source scripts/packages.sh
source scripts/release-build.sh
install_missing "${RUN_PACKAGES[@]}"
build_release

(cd build-release && cpack -G DEB)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-release/CMakeCache.txt)
deb=$(ls build-release/tonvale_"$version"_*.deb)
echo "$deb"
if [ "$install" = true ]; then
    # Installed again even when this version already is: the build may have changed.
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --reinstall "$PWD/$deb"
fi
