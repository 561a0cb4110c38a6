#!/bin/sh
# Makes docs/screenshot.png and docs/cycles.png (the window and the Cycles
# window after a run on the bundled example), docs/levels.png (the Levels
# page after a run on the step-up example), docs/file-menu.png and
# docs/settings.png, drawn on Qt's offscreen platform (no display needed);
# and docs/charts.png, the Charts window zoomed on a reversal, taken from the
# program in Xvfb by tests/ui/charts_xvfb.sh; and docs/report-1.png and
# docs/report-2.png, the first two pages of the example's test report with
# examples/report-info.toml, rendered with pdftoppm.
#
#   tools/screenshot.sh [BUILD_DIR]      (default: build/ in the repository)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target hystrel-screenshot hystrel hystrel-cli

# the run writes its result file beside the data: work on a copy
work=${TMPDIR:-/tmp}/hystrel-example
rm -rf "$work"
mkdir -p "$work"
cp "$root/examples/specimen-A1.csv" "$root/examples/wall-W1.csv" "$work/"
mkdir -p "$root/docs"
QT_QPA_PLATFORM=offscreen "$build/tests/ui/hystrel-screenshot" \
  "$work/specimen-A1.csv" 1 "$root/docs/screenshot.png" "$root/docs/cycles.png"
QT_QPA_PLATFORM=offscreen "$build/tests/ui/hystrel-screenshot" \
  "$work/wall-W1.csv" 1 "$root/docs/step-up.png" "$work/cycles.png" "$root/docs/levels.png"
QT_QPA_PLATFORM=offscreen "$build/tests/ui/hystrel-screenshot" --menus \
  "$root/docs/file-menu.png" "$root/docs/settings.png"
(cd "$work" && "$build/src/cli/hystrel-cli" --skip-lines 1 --units s,kN,mm \
  --report-info "$root/examples/report-info.toml" --report . specimen-A1.csv >/dev/null)
pdftoppm -r 80 -png -f 1 -l 2 "$work/specimen-A1.pdf" "$work/report"
mv "$work/report-1.png" "$work/report-2.png" "$root/docs/"
rm -rf "$work"
"$root/tests/ui/charts_xvfb.sh" "$build/src/ui/hystrel" "$root/examples/specimen-A1.csv" \
  "$root/docs/charts.png"
echo "wrote $root/docs/screenshot.png, step-up.png, cycles.png, levels.png, file-menu.png," \
  "settings.png, charts.png, report-1.png and report-2.png"
