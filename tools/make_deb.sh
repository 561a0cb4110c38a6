#!/bin/sh
# Builds the Debian package of Hystrel (the programs, the desktop entry, the
# icon, the AppStream metadata and the man page) in build-deb/, and checks it:
# its control fields, and both programs run from the unpacked package.
#
#   tools/make_deb.sh        (needs dpkg-dev for the library dependencies)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-deb
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DHYSTREL_BUILD_TESTS=OFF \
  -DHYSTREL_BUILD_BENCH=OFF -DHYSTREL_BUILD_GUI=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls "$build"/hystrel_*.deb)
dpkg-deb --field "$package" Package Version Depends

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg -x "$package" "$unpacked"
"$unpacked/usr/bin/hystrel-cli" --version
# the batch tool finds its chart writer where the package puts it
mkdir "$unpacked/charts"
"$unpacked/usr/bin/hystrel-cli" --skip-lines 1 --charts "$unpacked/charts" \
  "$root/examples/specimen-A1.csv" >/dev/null
[ -s "$unpacked/charts/specimen-A1-load-disp.svg" ] || { echo "no charts from the package" >&2; exit 1; }
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$unpacked/usr/bin/hystrel" --version
echo "built $package"
