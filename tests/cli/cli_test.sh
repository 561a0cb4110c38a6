#!/usr/bin/env bash
# End-to-end tests of hystrel-cli on small fixture files.
# Usage: cli_test.sh HYSTREL_CLI FIXTURE_DIR
set -uo pipefail
checks=$(cd "$(dirname "$0")" && pwd)/checks.sh
cli=$1
fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$fixtures"/* "$work"/
cd "$work"

# shellcheck source=checks.sh
. "$checks"

# The whole result file matches the expected one, line 1 (source and time) aside.
expect_result_file() {
  local pda=$1 expected=$2
  [ -f "$pda" ] || { fail "$pda was not written"; return; }
  tail -n +2 "$pda" | cmp -s - "$expected" || fail "$pda differs from $expected"
  local first
  first=$(head -n 1 "$pda")
  [[ "$first" =~ ^${pda%pda}csv\ updated\ on\ [01][0-9]-[0-3][0-9]-20[0-9][0-9],[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$'\r'$ ]] ||
    fail "line 1 of $pda: [$first]"
}

echo "== a complete run"
run --skip-lines 1 specimen-small.csv
expect_eq "status" "$status" 0
expect_eq "summary" "$out" "specimen-small.csv: Vmax=12.86 keq=12.74884 heq=0.1721362 Period=40 (CycleStep 40, 2 cycles) -> specimen-small.pda"
expect_result_file specimen-small.pda specimen-small.expected

echo "== coefficients"
run --skip-lines 1 --time-coefficient 0.05 --load-coefficient -1 --disp-coefficient 25.4 specimen-small.csv
expect_eq "status" "$status" 0
expect_eq "summary" "$out" "specimen-small.csv: Vmax=6532.88 keq=0.5019228 heq=-0.1721362 Period=2.00000002980232 (CycleStep 40, 2 cycles) -> specimen-small.pda"
expect_result_file specimen-small.pda specimen-small-scaled.expected

echo "== lone line feeds and blank lines at the end give the same samples"
run --skip-lines 1 specimen-small-lf.csv
expect_eq "status" "$status" 0
expect_result_file specimen-small-lf.pda specimen-small.expected

echo "== files as other labs export them give the same result"
# made from the comma file: the header keeps its commas, so it is skipped
sed '2,$ { s/,/;/g; s/\./,/g }' specimen-small.csv >semi-comma.csv
sed '2,$ s/,/\t/g' specimen-small.csv >tabs.csv
sed '2,$ s/,/   /g; 2,$ s/^/  /' specimen-small.csv >blanks.csv
tr -d '\n' <specimen-small.csv >old-mac.csv
for each in "semi-comma.csv --delimiter semicolon --decimal-comma" "tabs.csv --delimiter tab" \
  "blanks.csv --delimiter space" "old-mac.csv"; do
  set -- $each
  run --skip-lines 1 "$@"
  expect_eq "$1: status" "$status" 0
  expect_result_file "${1%csv}pda" specimen-small.expected
done
run semi-comma.csv --skip-lines 1
expect_eq "a default read suggests the whole setting" "$(tail -n 1 err.txt)" \
  'semi-comma.csv:   (text "38;-1" in column 4 of sample 1; the line reads as numbers with semicolons between the fields and decimal commas: set the delimiter to semicolon and tick the decimal comma (Analysis > Settings... in the window, --delimiter semicolon --decimal-comma in the batch tool))'
run --decimal-comma specimen-small.csv
expect_eq "the decimal comma needs another delimiter" "$(head -n 1 err.txt)" \
  "--decimal-comma: a decimal comma needs --delimiter semicolon, tab or space"
run --delimiter pipe specimen-small.csv
expect_eq "an unknown delimiter" "$status" 2
run --skip-lines 1 --cycles --levels --units s,kN,mm specimen-small.csv
expect_eq "units: table headings" "$(head -n 1 specimen-small-cycles.csv)" \
  "cycle,start_sample,start_time [s],samples,duration [s],load_max [kN],load_min [kN],disp_max [mm],disp_min [mm],keq [kN/mm],edc [kN*mm],heq,vmax [mm/s],qd [kN],kd [kN/mm],flagged,d_pos [mm],d_neg [mm],f_dpos [kN],f_dneg [kN],ksec_pos [kN/mm],ksec_neg [kN/mm],keff [kN/mm],xi_eff"
expect_eq "units: level table headings" "$(head -n 1 specimen-small-levels.csv)" \
  "sign,level,amplitude [mm],primary_load [kN],repeats,trailing,strength_ratios,keq [kN/mm],stiffness_ratio"
expect_result_file specimen-small.pda specimen-small.expected
run --skip-lines 1 --json --units s,,mm specimen-small.csv
expect_eq "units: JSON" "$(grep -o '"units":{[^}]*}' out.txt)" '"units":{"time":"s","load":"","disp":"mm","stiffness":"","energy":"","rate":"mm/s"}'
run --units s,kN,mm,x specimen-small.csv
expect_eq "units: four labels" "$status" 2

echo "== one thread or eight read a file alike"
# many blocks: the specimen's cycles over and over, a quoted field with a
# comma, a ragged line, a header and blank lines at the end
awk -F, 'NR == 1 { print; next } { sub(/\r$/, ""); rows[NR] = $0 }
  END {
    for (r = 0; r < 400; r++)
      for (i = 2; i <= NR; i++) {
        split(rows[i], f, ",")
        printf "%.2f,\"%d,%d\",%s,%s,%s%s\r\n", f[1] + r * 6.5, r, i, f[3], f[4], f[5], (r == 200 && i == 9) ? ",0" : ""
      }
    printf "\r\n  \r\n"
  }' specimen-small.csv >many-blocks.csv
run --skip-lines 1 --threads 1 --json --cycles --levels many-blocks.csv
one=$out
cp many-blocks.pda one-thread.pda
run --skip-lines 1 --threads 8 --json --cycles --levels many-blocks.csv
expect_eq "threads: the same report" "$out" "$one"
expect_eq "threads: the same result file" "$(tail -n +2 many-blocks.pda | md5sum)" "$(tail -n +2 one-thread.pda | md5sum)"
[[ $one == *'"ok":true'* && $(stat -c %s many-blocks.csv) -gt 1000000 ]] || fail "threads: the file is no real test [$(head -c 200 <<<"$one")]"
run --skip-lines 1 --threads 1 --cycles many-blocks.csv
mv many-blocks-cycles.csv one-thread-cycles.csv
run --skip-lines 1 --threads 8 --cycles many-blocks.csv
expect_eq "threads: the same cycle table" "$(md5sum <many-blocks-cycles.csv)" "$(md5sum <one-thread-cycles.csv)"

echo "== JSON"
run --json --skip-lines 1 specimen-small.csv missing.csv
expect_eq "status" "$status" 1
expect_eq "json" "$out" '{"input":"specimen-small.csv","output":"specimen-small.pda","ok":true,"Vmax":12.86,"keq":12.74884,"heq":0.1721362,"Period":40,"CycleStep":40,"CycleCount":2,"SampleCount":130,"text":{"Vmax":"12.86","keq":"12.74884","heq":"0.1721362","Period":"40"},"warnings":[]}
{"input":"missing.csv","output":"missing.pda","ok":false,"stage":"reading","error":53,"message":"This file includes error data or you may mistake column or skip indication. (53)","detail":"cannot open missing.csv: No such file or directory","warnings":[]}'
expect_eq "stderr" "$(cat err.txt)" "missing.csv: This file includes error data or you may mistake column or skip indication. (53)
missing.csv:   (cannot open missing.csv: No such file or directory)"
run --json specimen-small.csv
expect_eq "json detail" "$out" '{"input":"specimen-small.csv","output":"specimen-small.pda","ok":false,"stage":"reading","error":13,"message":"This file includes error data or you may mistake column or skip indication. (13)","detail":"text \"Time(s)\" in column 1 of sample 1","warnings":[]}'

echo "== every cycle: JSON keys and numbers, the CSV table"
run --json --cycles --skip-lines 1 specimen-small.csv
expect_eq "cycles: status" "$status" 0
python3 - <<'PYTHON' || fail "cycles JSON"
import json
o = json.load(open("out.txt"))
loop = ["load_max", "load_min", "disp_max", "disp_min", "keq", "edc", "heq", "vmax", "qd", "kd"]
devices = ["d_pos", "d_neg", "f_dpos", "f_dneg", "ksec_pos", "ksec_neg", "keff", "xi_eff"]
row = ["cycle", "start_sample", "start_time", "samples", "duration"] + loop + ["flagged"] + devices
assert [list(c) for c in o["cycles"]] == [row] * o["CycleCount"], o["cycles"][0]
assert list(o["average_cycle"]) == loop + devices
assert list(o["spread"]) == ["keq", "heq", "edc", "vmax", "duration", "qd", "kd", "keff", "xi_eff"]
assert all(list(v) == ["mean", "sd", "cv", "min", "max"] for v in o["spread"].values())
# the average cycle's indices are the run's, digit for digit
assert o["average_cycle"]["keq"] == o["keq"] == float(o["text"]["keq"])
assert o["average_cycle"]["heq"] == o["heq"] and o["average_cycle"]["vmax"] == o["Vmax"]
assert isinstance(o["measured_period"], (int, float)) and o["irregular_cycles"] == []
PYTHON
run --cycles --skip-lines 1 specimen-small.csv
expect_eq "cycle table: status" "$status" 0
expect_eq "cycle table: named" "${out##*, }" "specimen-small-cycles.csv"
expect_eq "cycle table: header" "$(head -n 1 specimen-small-cycles.csv)" \
  "cycle,start_sample,start_time,samples,duration,load_max,load_min,disp_max,disp_min,keq,edc,heq,vmax,qd,kd,flagged,d_pos,d_neg,f_dpos,f_dneg,ksec_pos,ksec_neg,keff,xi_eff"
expect_eq "cycle table: rows" "$(wc -l <specimen-small-cycles.csv)" 4
expect_eq "cycle table: average row" "$(tail -n 1 specimen-small-cycles.csv | cut -d, -f1,10,12,13)" \
  "average,12.74884,0.1721362,12.86"
python3 -c 'import random, math
print("time,load,disp")
for i in range(1, 1000 * 40 + 31):
    print("%.3f,%.4f,%.4f" % (i * 0.01, 50 * math.sin(2 * math.pi * (i - 0.5) / 40),
                              4 * math.sin(2 * math.pi * (i - 4) / 40)))' >thousand.csv
run --json --cycles --skip-lines 1 --load-column 2 --disp-column 3 thousand.csv
python3 -c 'import json; o = json.load(open("out.txt")); assert len(o["cycles"]) == o["CycleCount"] == 1000' ||
  fail "1,000 cycles"
run --json --noise-band auto --skip-lines 1 --load-column 2 --disp-column 3 thousand.csv
python3 -c 'import json; o = json.load(open("out.txt")); assert o["CycleCount"] == 1000 and o["noise_band_chosen"] is True, o' ||
  fail "noise band auto (JSON)"
run --noise-band auto --skip-lines 1 --load-column 2 --disp-column 3 thousand.csv
expect_eq "noise band auto says what it chose" "$(cat err.txt)" \
  "thousand.csv: warning: The noise band was chosen from the record: it needs none, every sign change of the load counts."
echo "== a step-up test read as levels"
# triangular displacement at amplitudes 1, 1, 1, 2, 1.5, 1.5, 3, 2.25, 2.25 on a
# bilinear loop (stiffness 10, yield load 10, post-yield slope 1)
python3 - >stepup.csv <<'PYTHON'
print("time,load,disp")
d_prev, f, i = 0.0, 0.0, 0
def emit(d):
    global d_prev, f, i
    f = min(max(f + 10 * (d - d_prev), -9 + d), 9 + d)
    d_prev, i = d, i + 1
    print("%.3f,%.6f,%.6f" % (i * 0.01, f, d))
emit(-0.001); emit(-0.002)
for a in [1, 1, 1, 2, 1.5, 1.5, 3, 2.25, 2.25]:
    for q in range(160):
        ph = (q + 1) / 40.0
        emit(a * (ph if ph < 1 else 2 - ph if ph < 3 else ph - 4))
emit(0.002)
PYTHON
run --json --levels --skip-lines 1 --load-column 2 --disp-column 3 stepup.csv
python3 - <<'PYTHON' || fail "levels JSON"
import json
o = json.load(open("out.txt"))
assert len(o["excursions"]) == 18
assert list(o["excursions"][0]) == ["index", "sign", "start_sample", "end_sample", "peak_load",
                                    "peak_disp", "level", "role"]
for side, sign in (("positive", 1), ("negative", -1)):
    levels = o["levels"][side]
    assert [list(l) for l in levels] == [["level", "amplitude", "primary_load", "repeats",
                                          "trailing", "strength_ratios", "keq",
                                          "stiffness_ratio"]] * 3, levels
    assert [(l["repeats"], l["trailing"]) for l in levels] == [(2, 0), (0, 2), (0, 2)]
    assert o["backbone"][side] == [[0, 0], [sign, 10 * sign], [2 * sign, 11 * sign],
                                   [3 * sign, 12 * sign]], o["backbone"][side]
    assert list(o["eeep"][side]) == ["Ppeak", "Ke", "du", "A", "Py", "dy", "D", "warnings"]
    assert o["eeep"][side]["Ke"] == 10 and o["eeep"][side]["Ppeak"] == 12
PYTHON
run --levels --skip-lines 1 --load-column 2 --disp-column 3 stepup.csv
expect_eq "levels: status" "$status" 0
expect_eq "level table" "$(head -n 2 stepup-levels.csv)" "sign,level,amplitude,primary_load,repeats,trailing,strength_ratios,keq,stiffness_ratio
positive,1,1,10,2,0,1;1,10,1"
expect_eq "backbone" "$(sed -n 5p stepup-backbone.csv)" "positive,3,3,12"

echo "== each warning has its code in --json"
# records made to show one warning each: a reversed loop (the displacement
# leads the load), a load offset while the specimen rests, a load column
# beyond the fields, and a band chosen over noise that flips the load's sign
python3 - <<'PYTHON'
import math
def write(name, rows):
    with open(name, "w") as f:
        f.write("time,load,disp\n")
        for i, (load, disp) in enumerate(rows, 1):
            f.write("%.3f,%.4f,%.4f\n" % (i * 0.01, load, disp))
sine = lambda i, lag=0: math.sin(2 * math.pi * (i - lag) / 40)
write("reversed.csv", [(50 * sine(i), 4 * sine(i, -4)) for i in range(1, 201)])
write("offset.csv", [(10.0, 0.0) if i <= 30 else (50 * sine(i - 30), 4 * sine(i - 34))
                     for i in range(1, 231)])
write("noisy.csv", [(50 * sine(i / 2.5) + (4 if i % 2 else -4), 4 * sine(i / 2.5, 4))
                    for i in range(1, 801)])
PYTHON
for case in "stepup.csv levels_mixed --load-column 2" "reversed.csv loop_reversed --load-column 2" \
  "offset.csv rest_offset --load-column 2" "noisy.csv auto_band --load-column 2 --noise-band auto" \
  "reversed.csv column_beyond_fields --load-column 4"; do
  set -- $case
  file=$1 code=$2
  shift 2
  run --json --skip-lines 1 --disp-column 3 "$@" "$file"
  python3 - "$code" <<'PYTHON' || fail "warning $code in --json: $out"
import json, sys
o = json.load(open("out.txt"))
assert all(list(w) == ["code", "text"] for w in o["warnings"]), o["warnings"]
assert sys.argv[1] in [w["code"] for w in o["warnings"]], o["warnings"]
if sys.argv[1] == "auto_band":
    # the band in load units is the fraction of the record's largest |load|
    peak = max(abs(float(line.split(",")[1])) for line in open("noisy.csv").readlines()[1:])
    assert o["CycleCount"] == 7 and 4 < o["noise_band_load"] < 50, o
    assert abs(o["noise_band_load"] - o["noise_band"] * peak) < 1e-9 * peak, (o, peak)
    text = [w["text"] for w in o["warnings"] if w["code"] == "auto_band"][0]
    assert " in load units (" in text and "It set aside " in text, text
PYTHON
done

run --noise-band 1.5 a.csv
expect_eq "noise band out of range" "$(head -n 1 err.txt)" "--noise-band: 1.5 is outside 0 to 1 (a fraction)"

echo "== failures, each with its message and status 1"
check_failure() {
  local what=$1 expected=$2
  shift 2
  run "$@"
  expect_eq "$what: status" "$status" 1
  expect_eq "$what: stdout" "$out" ""
  expect_eq "$what: stderr" "$(head -n 1 err.txt)" "$expected"
}
B="This file includes error data or you may mistake column or skip indication. ("
check_failure "missing file" "missing.csv: ${B}53)" missing.csv
check_failure "unskipped header" "specimen-small.csv: ${B}13)" specimen-small.csv
check_failure "header only" "header-only.csv: ${B}62)" --skip-lines 1 header-only.csv
check_failure "too few cycles" "one-sign-change.csv: Fewer than two cycle starts were found in the load column (1 found), so there is no complete load cycle to average. Check the load column and the lines to skip, and that the file holds at least one complete cycle." one-sign-change.csv
check_failure "output folder missing" "no-such-folder/x.csv: This output data file has been opened by another application. (76)" no-such-folder/x.csv
mkdir folder
check_failure "a folder" "folder/: ${B}75)" folder/

echo "== a failed run leaves every result path as it found it"
for f in missing.pda header-only.pda one-sign-change.pda folpda; do
  [ -e "$f" ] && fail "the failed run left $f"
done
run --skip-lines 1 specimen-small.csv
before=$(sha256sum specimen-small.pda)
for args in "specimen-small.csv" "--skip-lines 1 --load-column 3 specimen-small.csv" \
            "--skip-lines 1 --load-column 2 specimen-small.csv"; do
  # shellcheck disable=SC2086
  run $args
  expect_eq "[$args] fails" "$status" 1
  expect_eq "[$args] keeps the earlier result" "$(sha256sum specimen-small.pda)" "$before"
done

echo "== a data file is refused only when its result file is the data file itself"
before=$(sha256sum data-copy.pda)
itself="The result file of this data file would be the data file itself, so writing it would destroy the data. The file was not changed. Rename the data file (for example to end in .csv), or remove the link that joins the two names, and start again."
check_failure "pda data file" "data-copy.pda: $itself" --skip-lines 1 data-copy.pda
expect_eq "pda data file unchanged" "$(sha256sum data-copy.pda)" "$before"
cp specimen-small.csv linked.csv
ln -s linked.csv linked.pda
check_failure "result path linked to the data file" "linked.csv: $itself" --skip-lines 1 linked.csv
expect_eq "linked data file unchanged" "$(cat linked.csv)" "$(cat specimen-small.csv)"
cp specimen-small.csv upper.PDA
run --skip-lines 1 upper.PDA
expect_eq "upper-case PDA: status" "$status" 0
expect_result_file_of() { tail -n +2 "$1" | cmp -s - "$2" || fail "$1 differs from $2"; }
expect_result_file_of upper.pda specimen-small.expected
expect_eq "upper-case PDA unchanged" "$(cat upper.PDA)" "$(cat specimen-small.csv)"

echo "== two files of one batch with one result file"
cp specimen-small.csv dup.csv
cp specimen-small.csv dup.txt
run --jobs 2 --skip-lines 1 dup.csv dup.txt
expect_eq "dup: status" "$status" 1
expect_eq "dup: first analysed" "$(cut -d: -f1 out.txt)" "dup.csv"
expect_eq "dup: second refused" "$(cat err.txt)" "dup.txt: The result file dup.pda of this data file is also the result file of dup.csv, which comes earlier in this batch, so this file was not analysed and nothing was written for it. Analyse it on its own."
mkdir -p lab
cp specimen-small.csv lab/new.csv
cp specimen-small.csv lab/new.txt
run --skip-lines 1 lab/new.csv folder/../lab/new.txt
expect_eq "another spelling of the folder" "$(cut -d: -f1 err.txt)" "folder/../lab/new.txt"

echo "== several files, reported in the order given"
cp specimen-small.csv a.csv
cp specimen-small.csv b.csv
run --jobs 3 --skip-lines 1 b.csv missing.csv a.csv specimen-small-lf.csv
expect_eq "status" "$status" 1
expect_eq "order" "$(cut -d: -f1 out.txt | tr '\n' ' ')" "b.csv a.csv specimen-small-lf.csv "
expect_eq "failure" "$(head -n 1 err.txt | cut -d: -f1)" "missing.csv"

echo "== usage errors give status 2"
for args in "--time-column 0 a.csv" "--load-column 32768 a.csv" "--skip-lines -1 a.csv" \
            "--skip-lines x a.csv" "--disp-column 2.5 a.csv" "--load-coefficient abc a.csv" \
            "--time-coefficient 1e39 a.csv" "--jobs 0 a.csv" "--no-such-option a.csv" ""; do
  # shellcheck disable=SC2086
  run $args
  expect_eq "usage [$args]" "$status" 2
  [ -n "$err" ] || fail "usage [$args]: no message"
done

echo "== usage errors name what is wrong"
run --bogus a.csv
expect_eq "unknown option with a file" "$(head -n 1 err.txt)" "The following argument was not expected: --bogus"
run --bogus
expect_eq "unknown option alone" "$(head -n 1 err.txt)" "The following argument was not expected: --bogus"
run --load-column x a.csv
expect_eq "not a whole number" "$(head -n 1 err.txt)" "--load-column: x is not a whole number"
run --skip-lines 40000 a.csv
expect_eq "out of range" "$(head -n 1 err.txt)" "--skip-lines: 40000 is outside 0..32767"
run
expect_eq "no file" "$(head -n 1 err.txt)" "FILE is required"

echo "== a leading zero is no octal prefix"
run --json --skip-lines 010 specimen-small.csv
[[ "$out" == *'"SampleCount":121,'* ]] || fail "--skip-lines 010 skips ten lines: $out"

echo "== --charts: three charts of each file, as PNG and SVG"
mkdir -p charts one two
cp specimen-small.csv one/ && cp specimen-small.csv two/
run --skip-lines 1 --charts charts specimen-small.csv header-only.csv
expect_eq "charts status" "$status" 1
expect_eq "charts written" "$(cd charts && ls | tr '\n' ' ')" \
  "specimen-small-disp.png specimen-small-disp.svg specimen-small-load-disp.png specimen-small-load-disp.svg specimen-small-load.png specimen-small-load.svg "
# the PNG at the window's chart size with room for the labels; the SVG
# well-formed, with its title and axis titles
python3 - charts <<'PY' || fail "the charts are not what they should be"
import struct, sys, xml.etree.ElementTree as ET
folder = sys.argv[1]
for chart, width, height in (("load-disp", 269, 197), ("load", 541, 109), ("disp", 541, 109)):
    with open(f"{folder}/specimen-small-{chart}.png", "rb") as png:
        head = png.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", chart
    w, h = struct.unpack(">II", head[16:24])
    assert width + 30 < w < width + 200 and height + 30 < h < height + 200, (chart, w, h)
    texts = [t.text for t in ET.parse(f"{folder}/specimen-small-{chart}.svg").iter() if t.text]
    assert any("specimen-small.csv \u2014 " in t for t in texts), (chart, texts)
    assert "Load" in [t.strip() for t in texts] or "Displacement" in [t.strip() for t in texts]
PY
run --skip-lines 1 --charts charts one/specimen-small.csv two/specimen-small.csv
expect_eq "same chart names status" "$status" 1
[[ "$err" == "two/specimen-small.csv: The charts of this data file would have the names of the charts of one/specimen-small.csv"* ]] ||
  fail "same chart names: $err"
[ -f two/specimen-small.pda ] && fail "the refused file was analysed"
[ -f one/specimen-small.pda ] || fail "the first file was not analysed"
run --charts missing-folder specimen-small.csv
expect_eq "missing chart folder" "$status" 2
run --skip-lines 1 specimen-small.csv
[ "$(cd charts && ls | wc -l)" -eq 6 ] || fail "a run without --charts wrote charts"

echo "== help and version"
run --help
expect_eq "help status" "$status" 0
[[ "$out" == *"--time-column"*"--json"*"--jobs"* ]] || fail "help lists the options"
run --version
expect_eq "version" "$out" "hystrel-cli 1.00"

echo "== names that hold control characters or are not UTF-8"
cp specimen-small.csv $'new\nline.csv'
run --skip-lines 1 $'new\nline.csv'
expect_eq "a name with a line feed: status" "$status" 0
# the result file's first line stays one line: the line feed is a '?'
tail -n +2 $'new\nline.pda' | cmp -s - specimen-small.expected ||
  fail "the result file of a name with a line feed has another line"
first=$(head -n 1 $'new\nline.pda')
[[ "$first" =~ ^new\?line\.csv\ updated\ on\ [0-9-]+,[0-9:]+$'\r'$ ]] ||
  fail "line 1 of the result file of a name with a line feed: [$first]"
# two names that are not UTF-8 give two JSON strings that give their bytes
# back; the refusal of the third names the second in its message
for name in $'lab\xff.csv' $'lab\xfe.csv' $'lab\xfe.txt' $'caf\xc3\xa9.csv'; do
  cp specimen-small.csv "$name"
done
run --json --skip-lines 1 $'lab\xff.csv' $'lab\xfe.csv' $'lab\xfe.txt' $'caf\xc3\xa9.csv'
PYTHONUTF8=1 python3 - out.txt <<'PY' || fail "the JSON of names that are not UTF-8: $out"
import json, os, sys
lines = open(sys.argv[1], "rb").read().splitlines()
reports = [json.loads(line) for line in lines]
names = [b"lab\xff.csv", b"lab\xfe.csv", b"lab\xfe.txt", b"caf\xc3\xa9.csv"]
assert [os.fsencode(r["input"]) for r in reports] == names, reports
assert os.fsencode(reports[0]["output"]) == b"lab\xff.pda", reports[0]
assert not reports[2]["ok"] and b"lab\xfe.csv" in os.fsencode(reports[2]["message"]), reports[2]
# a UTF-8 name is written as it is
assert lines[3].startswith(b'{"input":"caf\xc3\xa9.csv",'), lines[3]
PY
# a NUL in a field is shown escaped, and the column and sample after it
printf '0,0,0,12\0,5\r\n' >nul.csv
run nul.csv
expect_eq "a NUL in a field: detail" "$(tail -n 1 err.txt)" \
  'nul.csv:   (text "12\0" in column 4 of sample 1)'
run --json nul.csv
[[ "$out" == *'"detail":"text \"12\\0\" in column 4 of sample 1"'* ]] ||
  fail "a NUL in a field: JSON detail: $out"
# on plain stdout and stderr a name with a line feed and an escape is one
# line, shell-quoted; a message that holds the name shows it escaped
cp specimen-small.csv $'evil\n\e[31mB7.csv'
run --skip-lines 1 $'evil\n\e[31mB7.csv'
read -r expected <<'END'
'evil'$'\n\033''[31mB7.csv': Vmax=12.86 keq=12.74884 heq=0.1721362 Period=40 (CycleStep 40, 2 cycles) -> 'evil'$'\n\033''[31mB7.pda'
END
expect_eq "a quoted name: the result line" "$out" "$expected"
: >$'empty\n\e[2J.csv'
cp specimen-small.csv $'empty\n\e[2J.txt'
run --skip-lines 1 $'empty\n\e[2J.csv' $'empty\n\e[2J.txt'
expect_eq "quoted names: stderr lines" "$(wc -l <err.txt)" 3
expect_eq "quoted names: no escape on stderr" "$(grep -c $'\e' err.txt)" 0
read -r expected <<'END'
'empty'$'\n\033''[2J.csv':   (the file ends within the 1 lines to skip)
END
expect_eq "a quoted name: the detail line" "$(sed -n 2p err.txt)" "$expected"

finish_checks
