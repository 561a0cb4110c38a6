#!/bin/sh
# The built program in a real X server: starts the window, types the skip
# count, sets the semicolon, the decimal comma and a unit in Analysis >
# Settings..., opens the fixture as a lab with those habits exported it
# through the File Open button's dialog, runs it with Analysis > Start,
# exports the three charts as PNG and SVG through File > Export charts...,
# then opens a copy of it by typing its name in File > Open...'s dialog,
# runs that too and writes its test report with File > Export report...
# (Alt+F, P). Checks both result files against the one the batch tool
# writes from the comma file, that the pictures parse, and that the report
# gives the data file's SHA-256 and the run's keq.
#
#   end_to_end_xvfb.sh PROGRAM BATCH_TOOL FIXTURE
set -eu

if [ "${1:-}" = "--inside-x" ]; then
  # Runs inside xvfb-run. Positions are the form's, in pixels (15 twips each),
  # below the menu bar of 22 pixels.
  program=$2 folder=$3
  menu=22
  cd "$folder"  # the file dialog opens at the program's current directory
  "$program" &
  pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Hystrel$' | head -n 1)
  [ -n "$window" ] || { echo "FAIL: no main window"; exit 1; }
  # Xvfb has no window manager: a window takes keys once it is given the
  # focus, and a dialog a moment after it appears
  focus() { xdotool windowfocus --sync "$1" 2>/dev/null || true; }
  # the dialog of this caption once it shows, focused
  find_dialog() {
    found=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)
    [ -n "$found" ] || { echo "FAIL: no $1 dialog"; kill "$pid"; exit 1; }
    sleep 0.3
    focus "$found"
  }
  # a menu's keys to the main window, then the dialog they open
  open_dialog() {
    focus "$window"
    xdotool key "$1" "$2"
    find_dialog "$3"
  }
  # Analysis > Start, then wait for the result file
  start_run() {
    focus "$window"
    xdotool key alt+a s
    for _ in $(seq 300); do
      [ -f "$1" ] && [ "$(wc -l < "$1")" -gt 5 ] && break
      sleep 0.1
    done
    sleep 0.5
  }
  wait_closed() {
    for _ in $(seq 100); do
      xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || break
      sleep 0.1
    done
    sleep 0.3
  }
  focus "$window"
  # "Skip line" box (Text10 at 360, 3720 twips): replace 0 by 1
  xdotool mousemove --window "$window" 84 $((257 + menu)) click 1
  xdotool key --window "$window" ctrl+a
  xdotool type --window "$window" 1
  # Analysis > Settings...: semicolon (the next delimiter), decimal comma,
  # the load in kN; one key at a time: the dialog answers each before the next
  open_dialog alt+a e Settings
  for key in alt+s Down alt+d alt+l k N Return; do
    xdotool key "$key"
    sleep 0.2
  done
  wait_closed Settings
  # File Open (Command2 at 240, 120 twips), and the first file of its
  # dialog's list (filOpenSave at 120, 720 twips): run1.csv
  focus "$window"
  xdotool mousemove --window "$window" 48 $((24 + menu)) click 1
  find_dialog 'Data File Open'
  xdotool mousemove --window "$found" 40 58 click --repeat 2 --delay 80 1
  wait_closed 'Data File Open'
  start_run run1.pda
  # File > Export charts...: PNG and SVG into the data file's folder
  open_dialog alt+f e 'Export charts'
  sleep 0.3
  xdotool key alt+v
  sleep 0.3
  xdotool key Return
  for _ in $(seq 100); do
    [ -f run1-disp.svg ] && break
    sleep 0.1
  done
  wait_closed 'Export charts'
  # File > Open... (Qt's file dialog, in run1.csv's folder): type the copy's name
  open_dialog alt+f o 'Data File Open'
  xdotool type --delay 50 run2.csv
  sleep 0.3
  xdotool key Return
  wait_closed 'Data File Open'
  start_run run2.pda
  # File > Export report...: as proposed, run2.pdf beside the data
  open_dialog alt+f p 'Export report'
  xdotool key Return
  for _ in $(seq 200); do
    [ -s run2.pdf ] && break
    sleep 0.1
  done
  wait_closed 'Export report'
  # Exit (Command4 at 9600, 120 twips) ends the program
  xdotool mousemove --window "$window" 676 $((24 + menu)) click 1
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the program did not end on Exit"
    kill "$pid"
    exit 1
  fi
  wait "$pid"
  exit 0
fi

program=$1 batch=$2 fixture=$3
# under the leak checker, leave out what the system's D-Bus library keeps
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")" && pwd)/lsan-suppressions.txt"
export LSAN_OPTIONS
for tool in xvfb-run xauth xdotool pdftotext; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "FAIL: $tool is missing (./test.sh installs xvfb, xauth and xdotool)"
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/window" "$work/batch" "$work/config"
# a config folder of its own: what a user's window remembers (the dialog's
# folder above all) must not steer the test
export XDG_CONFIG_HOME="$work/config"
# semicolons and decimal commas below the header line
sed '2,$ { s/,/;/g; s/\./,/g }' "$fixture" >"$work/window/run1.csv"
cp "$work/window/run1.csv" "$work/window/run2.csv"
cp "$fixture" "$work/batch/run1.csv"
"$batch" --skip-lines 1 "$work/batch/run1.csv" >/dev/null

xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside-x "$program" "$work/window"

tail -n +2 "$work/batch/run1.pda" > "$work/batch.tail"
# the report of run2, with its data file's digest and its results
if [ ! -s "$work/window/run2.pdf" ]; then
  echo "FAIL: File > Export report... wrote no run2.pdf"
  exit 1
fi
pdftotext -layout "$work/window/run2.pdf" "$work/report.txt"
digest=$(sha256sum "$work/window/run2.csv" | cut -c1-64)
keq=$(grep -o 'keq = [^ ]*' "$work/window/run2.pda" | head -n 1 | cut -d' ' -f3)
grep -q "$digest" "$work/report.txt" || { echo "FAIL: the report lacks run2.csv's SHA-256"; exit 1; }
[ -n "$keq" ] && grep -Eq "^ *keq +$keq " "$work/report.txt" ||
  { echo "FAIL: the report's keq is not run2.pda's ($keq)"; exit 1; }
grep -q "page 1 of" "$work/report.txt" || { echo "FAIL: the report's pages are not numbered"; exit 1; }
# run1 chosen in File Open's dialog, run2 in File > Open...'s
for run in run1 run2; do
  result="$work/window/$run.pda"
  if [ ! -f "$result" ]; then
    echo "FAIL: the window wrote no result file for $run.csv"
    exit 1
  fi
  case "$(head -n 1 "$result")" in
    "$work/window/$run.csv updated on "*) ;;
    *) echo "FAIL: first line: $(head -n 1 "$result")"; exit 1 ;;
  esac
  # the same file but for the first line, which holds the path and the time
  tail -n +2 "$result" > "$work/window.tail"
  if ! cmp -s "$work/window.tail" "$work/batch.tail"; then
    echo "FAIL: the window's $run.pda differs from the batch tool's result file:"
    diff "$work/window.tail" "$work/batch.tail" | head -n 20
    exit 1
  fi
done
# the charts: PNG pictures and well-formed SVG drawings with axes, units
# and the data file's name
python3 - "$work/window" <<'EOF_PY' || exit 1
import struct, sys, xml.etree.ElementTree as tree
folder = sys.argv[1]
for chart in ("load-disp", "load", "disp"):
    with open(f"{folder}/run1-{chart}.png", "rb") as png:
        head = png.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", f"run1-{chart}.png is no PNG"
    width, height = struct.unpack(">II", head[16:24])
    assert width > 200 and height > 100, f"run1-{chart}.png is {width}x{height}"
    texts = " ".join(t.strip() for t in tree.parse(f"{folder}/run1-{chart}.svg").getroot().itertext())
    for needed in ("run1.csv", "Load (kN)") if chart != "disp" else ("run1.csv", "Displacement"):
        assert needed in texts, f"run1-{chart}.svg lacks {needed!r}: {texts[:300]}"
print("charts: 3 PNG and 3 SVG files parse, with their axes' titles")
EOF_PY
echo "PASS: run1.pda and run2.pda: $(wc -l < "$result") lines each, as the batch tool wrote them; run2.pdf with keq $keq"
