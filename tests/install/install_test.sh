#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs what was installed: both
# programs answer --version (the window without a display), the batch tool
# reads the installed criteria files, and the desktop entry, the icon, the
# AppStream metadata and the man page are in place and pass their validators.
# Usage: install_test.sh BUILD_DIR
set -uo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
[ "$("$prefix/bin/hystrel-cli" --version)" = "hystrel-cli 1.00" ] || fail "hystrel-cli --version"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/hystrel" --version)" = \
  "hystrel 1.00" ] || fail "hystrel --version"
for file in share/applications/hystrel.desktop share/icons/hicolor/scalable/apps/hystrel.svg \
            share/metainfo/org.hystrel.Hystrel.metainfo.xml share/man/man1/hystrel-cli.1; do
  [ -s "$prefix/$file" ] || fail "$file was not installed"
done
# the batch tool finds its chart writer in the installed library folder
data=$(mktemp -d -p "$prefix")
printf 'Time,Step,Ch3,Load,Disp\n' >"$data/run.csv"
for k in $(seq 0 199); do
  awk -v k="$k" 'BEGIN { p = 6.283185307 * k / 50; printf "%d,1,0,%.4f,%.4f\n", k, sin(p), sin(p - 0.3) }'
done >>"$data/run.csv"
"$prefix/bin/hystrel-cli" --skip-lines 1 --charts "$data" --report "$data" "$data/run.csv" \
  >/dev/null || fail "hystrel-cli --charts --report"
[ -s "$data/run-load-disp.svg" ] || fail "the installed tool wrote no charts"
[ -s "$data/run.pdf" ] || fail "the installed tool wrote no report"
# the information file to start from, which the installed tool reads
"$prefix/bin/hystrel-cli" --skip-lines 1 --report "$data" \
  --report-info "$prefix/share/hystrel/report-info.toml" "$data/run.csv" >/dev/null ||
  fail "hystrel-cli --report-info share/hystrel/report-info.toml"
# the criteria files, and the installed tool reads each of them
for name in ntc2018-linear-devices ntc2018-nonlinear-devices ntc2018-viscous-dampers \
            example-stability; do
  file=$prefix/share/hystrel/criteria/$name.toml
  [ -s "$file" ] || { fail "$name.toml was not installed"; continue; }
  lot=()  # the example judges a lot too
  [ "$name" = example-stability ] && lot=(--lot "$data/lot.csv")
  "$prefix/bin/hystrel-cli" --skip-lines 1 --criteria "$file" "${lot[@]}" "$data/run.csv" \
    >/dev/null 2>&1
  status=$?
  # 2 would be a file the tool cannot use; the criteria may pass or fail
  { [ "$status" -eq 0 ] || [ "$status" -eq 3 ]; } && [ -s "$data/run-criteria.csv" ] ||
    fail "hystrel-cli --criteria $name.toml (status $status)"
  rm -f "$data/run-criteria.csv"
done
desktop-file-validate "$prefix/share/applications/hystrel.desktop" || fail "the desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/org.hystrel.Hystrel.metainfo.xml" \
  >/dev/null || fail "the AppStream metadata"
python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' \
  "$prefix/share/icons/hicolor/scalable/apps/hystrel.svg" || fail "the icon is no well-formed SVG"
man -l "$prefix/share/man/man1/hystrel-cli.1" 2>/dev/null | grep -q "hystrel-cli - analyse" ||
  fail "the man page"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "installed and ran from $prefix"
