#!/usr/bin/env bash
# Builds the Debian package of the program into build/ (or $ZRX_BUILD_DIR) and checks it with lintian.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZRX_BUILD_DIR:-$root/build}
"$root/scripts/build.sh"
cd "$build"
rm -f zrx-configurator_*.deb
cpack -G DEB
deb=$(ls zrx-configurator_*.deb)
# Errors fail the package; warnings are printed for the record.
lintian --fail-on error --suppress-tags-from-file "$root/packaging/lintian-accepted" "$deb"
echo "package: $build/$deb"
