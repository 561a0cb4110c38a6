#!/usr/bin/env bash
# hystrel-cli --criteria and --lot end to end, as a test engineer runs them:
# on copies of the example records, with the criteria files the program
# ships, reading the tables, the lines and the JSON they give.
# Usage: criteria_test.sh HYSTREL_CLI SOURCE_DIR
set -uo pipefail
checks=$(cd "$(dirname "$0")" && pwd)/checks.sh
cli=$1
source=$2
criteria=$source/criteria
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source"/examples/specimen-A1.csv "$source"/examples/wall-W1.csv "$work"/
cd "$work" || exit 1

# shellcheck source=checks.sh
. "$checks"

# The field of a CSV row by its column name (no quoted commas before it).
field() {
  local file=$1 row=$2 column=$3
  python3 - "$file" "$row" "$column" <<'PYTHON'
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], newline="")))
print(rows[int(sys.argv[2]) - 1][sys.argv[3]])
PYTHON
}

echo "== the shipped criteria on the example"
run --skip-lines 1 specimen-A1.csv
cp specimen-A1.pda plain.pda
run --skip-lines 1 --criteria "$criteria/ntc2018-nonlinear-devices.toml" specimen-A1.csv
expect_eq "nonlinear: status" "$status" 0
expect_eq "nonlinear: summary" "$(sed -n 2p out.txt)" \
  'specimen-A1.csv: criteria pass: 3 of 3 passed ("Nonlinear device: stability over cycles", NTC 2018, 11.9.5; A value on the 10 % limit passes.) -> specimen-A1-criteria.csv'
expect_eq "nonlinear: the result line" "$(sed -n 1p out.txt)" \
  "specimen-A1.csv: Vmax=43.76 keq=6.998851 heq=0.1584771 Period=200 (CycleStep 200, 5 cycles) -> specimen-A1.pda"
# a row for each criterion and cycle from the 2nd: 3 x 4
expect_eq "nonlinear: rows" "$(wc -l <specimen-A1-criteria.csv)" 13
expect_eq "nonlinear: heading" "$(head -n 1 specimen-A1-criteria.csv)" \
  "criterion,quantity,cycles,against,level,cycle,level_cycle,value,reference,deviation,limit,min,max,strict,verdict,criterion_verdict,reason,criteria_verdict,title,standard,decision_rule"
expect_eq "the result file never changes" "$(tail -n +2 specimen-A1.pda | md5sum)" \
  "$(tail -n +2 plain.pda | md5sum)"

run --skip-lines 1 --criteria "$criteria/ntc2018-linear-devices.toml" specimen-A1.csv
expect_eq "linear: a failed criterion gives 3" "$status" 3
expect_eq "linear: summary" "$(sed -n 2p out.txt | cut -d'(' -f1)" \
  "specimen-A1.csv: criteria fail: 1 of 4 failed, 3 passed "
# the damping ratio of every cycle is above 15 %; cycle 3 is 0.170765...
expect_eq "linear: the bound's row" "$(grep -c '^Damping ratio of every cycle below 15 %,xi_eff,all,,,.*,,,,,0.15,true,fail,fail,,fail,' specimen-A1-criteria.csv)" 5

run --skip-lines 1 --criteria "$criteria/ntc2018-viscous-dampers.toml" specimen-A1.csv
expect_eq "viscous: status" "$status" 3
# cycle 2 dissipates 851.45 against the 3rd cycle's 956.21: 11 % less
for column in cycle value reference deviation verdict criterion_verdict; do
  printf '%s=%s ' "$column" "$(field specimen-A1-criteria.csv 1 "$column")"
done >row.txt
expect_eq "viscous: cycle 2" "$(cat row.txt)" \
  "cycle=2 value=851.451094999999 reference=956.20725 deviation=-0.109553817961536 verdict=fail criterion_verdict=fail "

run --skip-lines 1 --criteria "$criteria/example-stability.toml" specimen-A1.csv
expect_eq "generic example: status" "$status" 0
expect_eq "generic example: the mean of the cycles" "$(field specimen-A1-criteria.csv 1 reference)" \
  "6.67605067656486"

echo "== JSON"
run --skip-lines 1 --json --criteria "$criteria/ntc2018-linear-devices.toml" specimen-A1.csv
expect_eq "json: status" "$status" 3
python3 - <<'PYTHON' || fail "criteria JSON: $out"
import json
o = json.load(open("out.txt"))
assert o["criteria_file"] == {"title": "Linear device: stability over cycles and damping",
                              "standard": "NTC 2018, 11.9.4",
                              "decision_rule": "A value on a 10 % limit passes; a damping ratio must stay below 15 %."}, o["criteria_file"]
assert o["criteria_verdict"] == "fail"
assert [c["verdict"] for c in o["criteria"]] == ["pass", "pass", "pass", "fail"]
ke = o["criteria"][0]
assert list(ke) == ["name", "quantity", "against", "limit", "strict", "verdict", "cycles"], list(ke)
assert [c["cycle"] for c in ke["cycles"]] == [2, 3, 4, 5]
assert list(ke["cycles"][0]) == ["cycle", "value", "reference", "deviation", "verdict"]
# the values are the cycle table's, digit for digit
assert ke["cycles"][1] == {"cycle": 3, "value": 6.63904712584153, "reference": 6.63904712584153,
                           "deviation": 0, "verdict": "pass"}, ke["cycles"][1]
bound = o["criteria"][3]
assert (bound["min"], bound["max"], bound["strict"]) == (None, 0.15, True), bound
assert bound["cycles"][0]["reference"] is None and bound["cycles"][0]["deviation"] is None
assert "cycles" not in o and "average_cycle" not in o  # what --cycles prints needs --cycles
PYTHON
[ -e specimen-A1-criteria.csv ] && [ specimen-A1-criteria.csv -nt specimen-A1.pda ] &&
  fail "--json wrote the criteria table"
run --skip-lines 1 --json --criteria "$criteria/ntc2018-linear-devices.toml" specimen-A1.csv missing.csv
expect_eq "a failed file wins over a failed criterion" "$status" 1
expect_eq "a failed file has no criteria" "$(sed -n 2p out.txt | grep -c criteria)" 0

echo "== the cycles of one level on the step-up example"
cat >levels.toml <<'TOML'
[[criterion]]
name = "keff of level 3's own cycles within 5 % of its first"
quantity = "keff"
level = 3
reference = "cycle 1"
limit = 0.05

[[criterion]]
name = "a second cycle of level 3"
quantity = "keff"
level = 3
cycles = "2"
min = 0
TOML
run --skip-lines 1 --json --criteria levels.toml wall-W1.csv
expect_eq "levels: status" "$status" 0
python3 - <<'PYTHON' || fail "levels JSON: $out"
import json
o = json.load(open("out.txt"))
first, second = o["criteria"]
# at each level a primary cycle and two trailing ones: level 3's own is cycle 7
assert first["level"] == 3 and first["verdict"] == "pass", first
assert [(c["cycle"], c["level_cycle"]) for c in first["cycles"]] == [(7, 1)], first["cycles"]
assert first["cycles"][0]["value"] == 1.6029375, first["cycles"][0]
assert second["verdict"] == "not evaluable" and second["cycles"] == [], second
assert second["reason"] == "cycles 2 names cycles beyond level 3's 1 cycle", second
assert o["criteria_verdict"] == "not evaluable"
PYTHON

echo "== a range beyond the record's cycles"
cat >beyond.toml <<'TOML'
[[criterion]]
name = "cycles 2 to 7 against cycle 3"
quantity = "keff"
cycles = "2..7"
reference = "cycle 3"
limit = 0.1
TOML
run --skip-lines 1 --criteria beyond.toml specimen-A1.csv
expect_eq "beyond: not evaluable gives 0" "$status" 0
expect_eq "beyond: the row and its reason" "$(sed -n 2p specimen-A1-criteria.csv | cut -d, -f6-18)" \
  ",,,,,0.1,,,false,not evaluable,not evaluable,cycles 2..7 names cycles beyond the record's 5 cycles,not evaluable"

echo "== a criteria file that cannot be used stops the tool before any file is read"
usage() {
  local what=$1 expected=$2
  shift 2
  rm -f specimen-A1.pda
  run "$@"
  expect_eq "$what: status" "$status" 2
  expect_eq "$what: message" "$(head -n 1 err.txt)" "$expected"
  [ -e specimen-A1.pda ] && fail "$what: a data file was analysed"
}
printf '[[criterion]]\nname = "k"\nquantity = keff\n' >syntax.toml
usage "TOML syntax" "--criteria: syntax.toml:3:12: not a TOML file: Error while parsing value: could not determine value type" \
  --criteria syntax.toml --skip-lines 1 specimen-A1.csv
printf '[[criterion]]\nname = "k"\nquantity = "keff"\nmax = 1\nlimt = 0.1\n' >key.toml
usage "unknown key" "--criteria: key.toml:5:1: criterion \"k\": unknown key \"limt\"; the keys of a [[criterion]] are name, quantity, cycles, reference, design, limit, min, max, strict and level" \
  --criteria key.toml specimen-A1.csv
printf '[[criterion]]\nname = "k"\nquantity = "Ke"\nmax = 1\n' >quantity.toml
usage "unknown quantity" "--criteria: quantity.toml:3:12: criterion \"k\": unknown quantity \"Ke\"; the quantities are load_max, load_min, disp_max, disp_min, keq, edc, heq, vmax, qd, kd, d_pos, d_neg, f_dpos, f_dneg, ksec_pos, ksec_neg, keff, xi_eff" \
  --criteria quantity.toml specimen-A1.csv
printf '[[criterion]]\nname = "k"\nquantity = "keff"\ncycles = "5..2"\nmax = 1\n' >range.toml
usage "a range that cannot be" "--criteria: range.toml:4:10: criterion \"k\": cycles = \"5..2\" is not a cycle range (the first cycle comes after the last); write \"all\", \"N\", \"N..M\", \"N..\", \"..M\" or \"last\", counting cycles from 1" \
  --criteria range.toml specimen-A1.csv
printf '[[criterion]]\nname = "k"\nquantity = "keff"\nreference = "design"\nlimit = 0.2\n' >design.toml
usage "design missing" "--criteria: design.toml:4:13: criterion \"k\": reference = \"design\" needs design = ..., the design value in the record's units" \
  --criteria design.toml specimen-A1.csv
usage "a missing file" "--criteria: none.toml: cannot be read (cannot open none.toml: No such file or directory)" \
  --criteria none.toml specimen-A1.csv
usage "--lot without criteria" "--lot: needs --criteria FILE.toml with [[lot]] criteria" \
  --lot lot.csv specimen-A1.csv
cp "$criteria/ntc2018-linear-devices.toml" linear.toml
usage "--lot without [[lot]]" "--lot: linear.toml holds no [[lot]] criterion to judge a lot by" \
  --lot lot.csv --criteria linear.toml specimen-A1.csv
usage "--from-json without --lot" "--from-json: judges a lot: give --lot LOT.csv too" \
  --from-json results.jsonl

echo "== a lot of devices, in one batch and from JSON lines run in parallel"
# five devices: the example with its load scaled, keff with it; the example
# criteria's design is 6.7 kN/mm, the example's mean keff 6.676
mkdir lot && cd lot || exit 1
for scale in 1.12 0.82 1.25 1.00 1.05; do
  awk -F, -v s="$scale" 'BEGIN { OFS = "," } NR == 1 { print; next }
    { sub(/\r$/, ""); $4 = sprintf("%.4f", $4 * s); print }' ../specimen-A1.csv >"dev-$scale.csv"
done
mv dev-1.05.csv $'dev-1.05\xff.csv'  # a name that is not UTF-8
devices=(dev-1.12.csv dev-0.82.csv dev-1.25.csv dev-1.00.csv $'dev-1.05\xff.csv')
run --skip-lines 1 --criteria "$criteria/example-stability.toml" --lot LOT.csv "${devices[@]}"
expect_eq "lot: a failed lot gives 3" "$status" 3
expect_eq "lot: summary" "$(tail -n 1 out.txt)" \
  'lot fail: 1 of 1 lot criteria failed, 5 devices ("Example: stability over cycles", none: an example to adapt; A value on the limit passes.) -> LOT.csv'
python3 - <<'PYTHON' || fail "LOT.csv: $(cat LOT.csv)"
import csv
rows = list(csv.DictReader(open("LOT.csv", newline="", encoding="utf-8", errors="surrogateescape")))
devices = [r for r in rows if r["row"] == "device"]
assert [r["input"] for r in devices] == ["dev-1.12.csv", "dev-0.82.csv", "dev-1.25.csv",
                                         "dev-1.00.csv", "dev-1.05\udcff.csv"], devices
# the +25 % device alone fails its 20 %; the mean, +4.4 %, keeps within 10 %
assert [r["verdict"] for r in devices] == ["pass", "pass", "fail", "pass", "pass"]
assert all(r["criteria_verdict"] == "pass" for r in devices)
assert abs(float(devices[2]["deviation"]) - 0.2455) < 1e-3, devices[2]
by = {r["row"]: r for r in rows if r["row"] != "device"}
assert list(by) == ["mean", "sd", "cv", "min", "max", "lot"], list(by)
assert by["mean"]["verdict"] == "pass" and abs(float(by["mean"]["deviation"]) - 0.044) < 1e-3
assert by["lot"]["verdict"] == "fail"
values = [float(r["value"]) for r in devices]
assert float(by["min"]["value"]) == min(values) and float(by["max"]["value"]) == max(values)
PYTHON
cp LOT.csv batch-LOT.csv
run --skip-lines 1 --json --criteria "$criteria/example-stability.toml" --lot LOT.csv "${devices[@]}"
expect_eq "lot json: status" "$status" 3
expect_eq "lot json: a line per file and the lot" "$(wc -l <out.txt)" 6
tail -n 1 out.txt >batch-lot.json
cmp -s LOT.csv batch-LOT.csv || fail "--json changed LOT.csv"
python3 - <<'PYTHON' || fail "lot JSON: $(cat batch-lot.json)"
import json
o = json.loads(open("batch-lot.json", encoding="utf-8").read())
lot = o["lot"][0]
assert list(lot)[:4] == ["name", "quantity", "of", "design"], list(lot)
assert [d["verdict"] for d in lot["devices"]] == ["pass", "pass", "fail", "pass", "pass"]
assert list(lot["devices"][0]) == ["input", "value", "deviation", "verdict", "criteria_verdict"]
assert (lot["mean_verdict"], lot["verdict"], o["lot_verdict"]) == ("pass", "fail", "fail")
assert lot["devices"][4]["input"] == "dev-1.05\udcff.csv"
PYTHON
# each file on its own job, as on several machines, then the lot from their lines
rm -f ./*.pda ./*-criteria.csv LOT.csv
parallel --will-cite -j 3 "'$cli' --skip-lines 1 --json --cycles {} >{.}.jsonl" ::: "${devices[@]}"
jsonl=()
for device in "${devices[@]}"; do jsonl+=("${device%.csv}.jsonl"); done
run --json --criteria "$criteria/example-stability.toml" --lot LOT.csv --from-json "${jsonl[@]}"
expect_eq "from JSON: status" "$status" 3
cmp -s LOT.csv batch-LOT.csv || fail "from JSON: LOT.csv differs from the batch's: $(diff LOT.csv batch-LOT.csv)"
cmp -s out.txt batch-lot.json || fail "from JSON: the lot line differs from the batch's: $(diff out.txt batch-lot.json)"
# the lines of skipped files and blank lines are passed over
printf '\n{"input":"x-cycles.csv","skipped":"skipped, it is the cycle table of x.csv"}\n' >extra.jsonl
run --json --criteria "$criteria/example-stability.toml" --lot LOT.csv --from-json "${jsonl[@]}" extra.jsonl
cmp -s out.txt batch-lot.json || fail "from JSON: a skipped line changed the lot"

echo "== a JSON line without what the lot needs is named"
"$cli" --skip-lines 1 --json dev-1.12.csv >bare.jsonl
run --criteria "$criteria/example-stability.toml" --lot LOT2.csv --from-json "${jsonl[0]}" bare.jsonl
expect_eq "bare line: status" "$status" 1
expect_eq "bare line: message" "$err" \
  'bare.jsonl:1: the line of dev-1.12.csv has no "cycles", which the criteria need: print it with hystrel-cli --json --cycles; no lot was judged'
[ -e LOT2.csv ] && fail "a lot was written from a bare line"
echo 'not json' >broken.jsonl
run --criteria "$criteria/example-stability.toml" --lot LOT2.csv --from-json broken.jsonl
expect_eq "broken line: status" "$status" 1
[[ "$err" == "broken.jsonl:1: it is not a line of JSON ("* ]] || fail "broken line: $err"

echo "== the lot table never lands on what the batch reads"
rm -f ./*.pda
cp dev-1.12.csv keep.csv
before=$(md5sum <keep.csv)
run --skip-lines 1 --criteria "$criteria/example-stability.toml" --lot keep.csv dev-1.00.csv keep.csv
expect_eq "on a data file: status" "$status" 1
expect_eq "on a data file: message" "$err" \
  "hystrel-cli: The lot table keep.csv would replace the data file keep.csv, which this batch also analyses, so no file was analysed and nothing was written. Name another file for --lot."
expect_eq "on a data file: kept" "$(md5sum <keep.csv)" "$before"
[ -e dev-1.00.pda ] && fail "a file was analysed though the lot table was refused"
ln -s keep.csv link.csv
run --skip-lines 1 --criteria "$criteria/example-stability.toml" --lot link.csv dev-1.00.csv keep.csv
expect_eq "through a link: status" "$status" 1
expect_eq "through a link: kept" "$(md5sum <keep.csv)" "$before"
cp "$criteria/example-stability.toml" mine.toml
run --skip-lines 1 --criteria mine.toml --lot mine.toml dev-1.00.csv
expect_eq "on the criteria file: status" "$status" 1
cmp -s mine.toml "$criteria/example-stability.toml" || fail "the criteria file was written over"
run --criteria mine.toml --lot "${jsonl[0]}" --from-json "${jsonl[@]}"
expect_eq "on the JSON lines: status" "$status" 1
run --skip-lines 1 --criteria mine.toml --lot dev-1.00-cycles.csv --cycles dev-1.00.csv
expect_eq "on another output: message" "$err" \
  "hystrel-cli: The lot table dev-1.00-cycles.csv is also the cycle table dev-1.00-cycles.csv of dev-1.00.csv, so no file was analysed and nothing was written. Name another file for --lot."

echo "== the same command twice in one folder skips the tables of the first"
mkdir again && cd again || exit 1
cp ../dev-1.12.csv ../dev-1.25.csv .
run --skip-lines 1 --criteria "$criteria/example-stability.toml" --lot lot.csv ./*.csv
expect_eq "first: status" "$status" 3
run --skip-lines 1 --criteria "$criteria/example-stability.toml" --lot lot.csv ./*.csv
expect_eq "again: status" "$status" 3
expect_eq "again: the tables skipped" "$(grep skipped out.txt)" \
  "./dev-1.12-criteria.csv: skipped, it is the criteria table of ./dev-1.12.csv
./dev-1.25-criteria.csv: skipped, it is the criteria table of ./dev-1.25.csv
./lot.csv: skipped, it is the lot table of this batch"
expect_eq "again: the same two devices" "$(grep -c ',device,' lot.csv)" 2

finish_checks
