#!/bin/sh
# The Charts window of the built program in a real X server: starts the
# window on a copy of the example record with the units kN, mm and s
# remembered, types the skip count, runs it with F5, opens View > Charts
# with Ctrl+G, zooms the load history to a rectangle around a reversal (a
# right-button drag), the loop with three wheel notches about its reversal,
# clicks the reversal to choose its cycle and points at it; checks that the
# charts changed, and after Quit that the window's place was remembered.
# With a third argument, keeps the picture of the Charts window there (the
# README's docs/charts.png).
#
#   charts_xvfb.sh PROGRAM EXAMPLE_CSV [SCREENSHOT.png]
set -eu

if [ "${1:-}" = "--inside-x" ]; then
  program=$2 folder=$3
  menu=22
  cd "$folder"
  "$program" specimen-A1.csv &
  pid=$!
  fail() { echo "FAIL: $1"; kill "$pid" 2>/dev/null; exit 1; }
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Hystrel$' | head -n 1)
  [ -n "$window" ] || fail "no main window"
  # Xvfb has no window manager: a window takes keys once it is given the focus
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  # "Skip line" box (Text10 at 360, 3720 twips): replace 0 by 1
  xdotool mousemove --window "$window" 84 $((257 + menu)) click 1
  xdotool key --window "$window" ctrl+a
  xdotool type --window "$window" 1
  xdotool key --window "$window" F5
  for _ in $(seq 300); do
    [ -f specimen-A1.pda ] && [ "$(wc -l < specimen-A1.pda)" -gt 5 ] && break
    sleep 0.1
  done
  [ -f specimen-A1.pda ] || fail "the run wrote no result file"
  sleep 0.5
  xdotool key --window "$window" ctrl+g
  charts=$(timeout 20 xdotool search --sync --onlyvisible --name '^Charts — specimen-A1.csv$' |
    head -n 1)
  [ -n "$charts" ] || fail "no Charts window"
  sleep 0.5
  import -window "$charts" whole.png
  # Positions in the window as it first opens (1180 x 760 pixels). The load
  # history's plot is 570 x 263 pixels from (575, 70), showing times 0 to
  # 12.59 s and loads 85.69 to -86.19 kN; the loop's, displacements -10 to
  # 10 mm from x = 143 to 415 and loads 50 to -50 kN from y = 192 to 530.
  # The reversal of the third cycle is at 4.6 s, 11.18 mm and 74.82 kN.
  # Times 4.0 to 5.2 s and loads 85 to 30 kN, dragged with the right button:
  xdotool mousemove --window "$charts" 756 71 mousedown 3
  xdotool mousemove --window "$charts" 790 120
  xdotool mousemove --window "$charts" 810 155 mouseup 3
  sleep 0.3
  # three notches in about the loop's reversal
  xdotool mousemove --window "$charts" 431 108
  for _ in 1 2 3; do
    xdotool click 4
    sleep 0.2
  done
  # the reversal on the zoomed load history: a click chooses its cycle, and
  # the pointer stays there for the readout
  xdotool mousemove --window "$charts" 860 119 click 1
  sleep 0.2
  xdotool mousemove --window "$charts" 861 119
  sleep 0.5
  import -window "$charts" zoomed.png
  changed=$(compare -metric AE whole.png zoomed.png null: 2>&1 || true)
  [ "${changed%%.*}" -gt 20000 ] || fail "the charts did not change (${changed} pixels)"
  # Quit from the main window: its place and the Charts window's are saved
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  # (the window is gone before the key's release reaches it)
  xdotool key --window "$window" ctrl+q 2>/dev/null || true
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end on Quit"
  wait "$pid"
  exit 0
fi

program=$(realpath "$1") example=$2 screenshot=${3:-}
# under the leak checker, leave out what the system's D-Bus library keeps
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")" && pwd)/lsan-suppressions.txt"
export LSAN_OPTIONS
for tool in xvfb-run xauth xdotool import compare; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "FAIL: $tool is missing (./test.sh installs xvfb, xauth, xdotool and imagemagick)"
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/config/Hystrel"
export XDG_CONFIG_HOME="$work/config"
cp "$example" "$work/data/specimen-A1.csv"
# the units a lab has set once in Analysis > Settings...
printf '[units]\ntime=s\nload=kN\ndisp=mm\n' >"$work/config/Hystrel/hystrel.conf"

xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside-x "$program" "$work/data"

if ! grep -q '^chartsWindow=' "$work/config/Hystrel/hystrel.conf"; then
  echo "FAIL: the Charts window's place was not remembered"
  exit 1
fi
if [ -n "$screenshot" ]; then
  cp "$work/data/zoomed.png" "$screenshot"
  echo "wrote $screenshot"
fi
echo "PASS: the Charts window zoomed, chose a cycle and was remembered"
