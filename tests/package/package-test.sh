#!/usr/bin/env bash
# Installs the build into a scratch root as a package would lay it out (prefix /usr), runs the installed
# tool and program from there, then builds the .deb and checks what it holds.
# Usage: package-test.sh BUILD_DIR SOURCE_DIR SCREENGRAB
set -euo pipefail
build=$1 source=$2 grab=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$root cmake --install "$build" --prefix /usr >"$scratch/install.log" || { cat "$scratch/install.log"; fail "install"; }
app=$root/usr/lib/zrx
templates="$app/Шаблоны перекрестков"
for f in ZRX_3 zrx zrx-emu libPortage.so kvq1.cml zrx3-6n.cml ZRX-3.html zrx-project-types.xml; do
  [ -f "$app/$f" ] || fail "$app/$f is missing"
done
[ -d "$templates" ] || fail "the templates folder is missing"
for c in ZRX_3 zrx zrx-emu; do
  [ "$(readlink "$root/usr/bin/$c")" = "../lib/zrx/$c" ] || fail "usr/bin/$c is not a link into the program folder"
done
for f in usr/share/applications/ZRX_3.desktop usr/share/mime/packages/zrx-configurator.xml \
         usr/share/icons/hicolor/scalable/apps/zrx-configurator.svg usr/share/doc/zrx-configurator/copyright \
         usr/share/man/man1/zrx.1.gz; do
  [ -f "$root/$f" ] || fail "$f is missing"
done
# No installed binary may look for libraries in the build tree.
for f in "$app"/ZRX_3 "$app"/zrx "$app"/zrx-emu "$app"/*.so "$app"/*.cml; do
  if readelf -d "$f" | grep -E "R(UN)?PATH" | grep -qF "$build"; then fail "$f searches the build folder"; fi
done

# The installed tool, started through its link in bin/, finds the plug-ins in its real folder only.
export XDG_CONFIG_HOME=$scratch/config
models=$("$root/usr/bin/zrx" models) || fail "installed zrx models"
echo "$models" | grep -q "ZRX-3.3Н" || fail "installed zrx models lists no cascade model: $models"
"$root/usr/bin/zrx" check "$templates"/*.zrx || fail "installed zrx check on the installed templates"

"$source/tests/app/smoke/gui-smoke.sh" "$root/usr/bin/ZRX_3" "$grab" "$build/tests/zrx_installed_smoke.png" \
  "$templates/Каскад из двух контроллеров.zrx" || fail "the installed program"

# The package holds the same tree.
(cd "$build" && cpack -G DEB -B "$scratch/deb" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$(ls "$scratch"/deb/zrx-configurator_*.deb)
dpkg-deb -c "$deb" >"$scratch/contents"
for f in ./usr/lib/zrx/ZRX_3 ./usr/lib/zrx/libPortage.so ./usr/lib/zrx/kvq2d.cml ./usr/bin/zrx \
         ./usr/share/applications/ZRX_3.desktop "./usr/lib/zrx/Шаблоны перекрестков/Каскад из двух контроллеров.zrx"; do
  grep -qF " $f" "$scratch/contents" || fail "the package has no $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends" | grep -q "libqt6widgets6" || fail "computed dependencies lack Qt: $depends"
dpkg-deb -f "$deb" Recommends | grep -q "libusb-1.0-0" || fail "libusb is not recommended"
echo "installed and packaged: $deb"
