#!/bin/sh
# The built program in a real X server: starts the window, types the skip
# count, sets the semicolon, the decimal comma and a unit in Analysis >
# Settings..., opens the fixture as a lab with those habits exported it
# through File > Open..., runs it with Analysis > Start, exports the three
# charts as PNG and SVG through File > Export charts..., and checks the
# result file against the one the batch tool writes from the comma file, and
# that the pictures parse.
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
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  # "Skip line" box (Text10 at 360, 3720 twips): replace 0 by 1
  xdotool mousemove --window "$window" 84 $((257 + menu)) click 1
  xdotool key --window "$window" ctrl+a
  xdotool type --window "$window" 1
  # Analysis > Settings...: semicolon (the next delimiter), decimal comma,
  # the load in kN
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key alt+a e
  settings=$(timeout 20 xdotool search --sync --onlyvisible --name '^Settings$' | head -n 1)
  [ -n "$settings" ] || { echo "FAIL: no Settings dialog"; kill "$pid"; exit 1; }
  sleep 0.3
  xdotool windowfocus --sync "$settings" 2>/dev/null || true
  # one key at a time: the dialog answers each before the next
  for key in alt+s Down alt+d alt+l k N Return; do
    xdotool key "$key"
    sleep 0.2
  done
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^Settings$' >/dev/null 2>&1 || break
    sleep 0.1
  done
  sleep 0.3
  # File > Open...
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key alt+f o
  dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Data File Open$' | head -n 1)
  [ -n "$dialog" ] || { echo "FAIL: no file dialog"; kill "$pid"; exit 1; }
  # the first file of the list (filOpenSave at 120, 720 twips)
  sleep 0.3
  xdotool mousemove --window "$dialog" 40 58 click --repeat 2 --delay 80 1
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^Data File Open$' >/dev/null 2>&1 || break
    sleep 0.1
  done
  sleep 0.3
  # Analysis > Start, then wait for the result file
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key alt+a s
  for _ in $(seq 300); do
    [ -f run1.pda ] && [ "$(wc -l < run1.pda)" -gt 5 ] && break
    sleep 0.1
  done
  sleep 0.5
  # File > Export charts...: PNG and SVG into the data file's folder
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key alt+f e
  export=$(timeout 20 xdotool search --sync --onlyvisible --name '^Export charts$' | head -n 1)
  [ -n "$export" ] || { echo "FAIL: no Export charts dialog"; kill "$pid"; exit 1; }
  sleep 0.3
  xdotool windowfocus --sync "$export" 2>/dev/null || true
  sleep 0.3
  xdotool key alt+v
  sleep 0.3
  xdotool key Return
  for _ in $(seq 100); do
    [ -f run1-disp.svg ] && break
    sleep 0.1
  done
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
for tool in xvfb-run xauth xdotool; do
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
cp "$fixture" "$work/batch/run1.csv"
"$batch" --skip-lines 1 "$work/batch/run1.csv" >/dev/null

xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside-x "$program" "$work/window"

result="$work/window/run1.pda"
if [ ! -f "$result" ]; then
  echo "FAIL: the window wrote no result file"
  exit 1
fi
case "$(head -n 1 "$result")" in
  "$work/window/run1.csv updated on "*) ;;
  *) echo "FAIL: first line: $(head -n 1 "$result")"; exit 1 ;;
esac
# the same file but for the first line, which holds the path and the time
tail -n +2 "$result" > "$work/window.tail"
tail -n +2 "$work/batch/run1.pda" > "$work/batch.tail"
if ! cmp -s "$work/window.tail" "$work/batch.tail"; then
  echo "FAIL: the window's result file differs from the batch tool's:"
  diff "$work/window.tail" "$work/batch.tail" | head -n 20
  exit 1
fi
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
echo "PASS: $(wc -l < "$result") lines, as the batch tool wrote them"
