#!/usr/bin/env bash
# The test report end to end: hystrel-cli --report on the example, read back
# with poppler's tools as a reader's PDF viewer would.
# Usage: report_test.sh HYSTREL_CLI EXAMPLES_DIR FIXTURE_DIR CRITERIA_DIR
set -uo pipefail
checks=$(cd "$(dirname "$0")" && pwd)/checks.sh
cli=$1
examples=$2
fixtures=$3
criteria=$4
for tool in pdftotext pdffonts pdfinfo; do
  command -v "$tool" >/dev/null || {
    echo "FAIL: $tool is not installed (./test.sh installs poppler-utils)"
    exit 1
  }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$examples/specimen-A1.csv" "$fixtures/header-only.csv" "$work"/
cd "$work"

# shellcheck source=checks.sh
. "$checks"

echo "== a broken information file is refused before any file runs"
printf '[laboratory]\nname = "Hall"\nadress = "1 Road"\n' >broken.toml
mkdir reports
run --skip-lines 1 --report reports --report-info broken.toml specimen-A1.csv
expect_eq "status" "$status" 2
[[ "$err" == *"broken.toml:3:1: unknown key 'adress' in [laboratory]"* ]] || fail "message: $err"
[ -e specimen-A1.pda ] && fail "the file was analysed"
[ -z "$(ls reports)" ] || fail "a report was written"
printf '[report]\nnumber = "R-1"\n' >good.toml
run --skip-lines 1 --report-info good.toml specimen-A1.csv
expect_eq "--report-info without --report" "$status" 2

echo "== the report of the example"
cat >info.toml <<'TOML'
[laboratory]
name = "Structural Test Hall"
address = "1 Test Road\nSpringfield"
[report]
number = "STH-2026-042"
issued = 2026-12-18
[item]
name = "Specimen A1"
[test]
method = "Internal method TM-3"
[[signature]]
role = "Approved by"
name = "B. Head"
TOML
run --skip-lines 1 --units s,kN,mm --json --cycles --report reports --report-info info.toml \
  specimen-A1.csv
expect_eq "status" "$status" 0
pdf=reports/specimen-A1.pdf
[ -f "$pdf" ] || fail "no report"
pdftotext -layout "$pdf" report.txt
pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
expect_eq "A4" "$(pdfinfo "$pdf" | sed -n 's/^Page size: *//p')" "595 x 842 pts (A4)"
grep -q "page 1 of $pages" report.txt || fail "no 'page 1 of $pages'"
expect_eq "every page numbered" "$(grep -c "page [0-9]* of $pages" report.txt)" "$pages"
expect_eq "every page names the report" "$(grep -c "Report number: STH-2026-042" report.txt)" "$pages"
grep -q "$(sha256sum specimen-A1.csv | cut -c1-64)" report.txt || fail "no SHA-256 of the data"
# every font embedded
pdffonts "$pdf" | tail -n +3 >fonts.txt
[ -s fonts.txt ] || fail "no fonts"
awk '{ if ($(NF-4) != "yes") bad = 1 } END { exit bad }' fonts.txt || fail "a font is not embedded: $(cat fonts.txt)"
# the results as the result boxes show them, and every cycle's row
python3 - out.txt report.txt <<'PY' || fail "the report does not show the run's numbers"
import json, math, re, sys
run = json.loads(open(sys.argv[1]).read())
text = open(sys.argv[2]).read()
assert run["report"] == "reports/specimen-A1.pdf", run.get("report")
lines = [line.split() for line in text.splitlines()]

# A cell as the window's tables show a value: at most 7 significant digits,
# the value rounded to them (the JSON's 15 digits can tip a last digit that
# the double itself does not, so the rounding is checked, not the text)
def shows(token, value):
    if isinstance(value, str):
        return token == value
    if not re.fullmatch(r"-?[0-9]+(\.[0-9]+)?(E[+-][0-9]+)?", token):
        return False
    if len(token.split("E")[0].replace("-", "").replace(".", "").lstrip("0")) > 7:
        return False
    if value == 0:
        return float(token) == 0
    step = 10.0 ** (math.floor(math.log10(abs(value))) - 6)
    return abs(float(token) - value) <= step / 2 * (1 + 1e-9)

def has_row(values):
    return any(len(line) >= len(values) and all(shows(t, v) for t, v in zip(line, values))
               for line in lines)

for name in ("Vmax", "keq", "heq", "Period"):
    assert has_row([name, run["text"][name]]), (name, run["text"][name])
own = ["cycle", "start_sample", "start_time", "samples", "duration", "load_max", "load_min",
       "disp_max", "disp_min", "keq", "edc", "heq", "vmax", "qd", "kd"]
devices = ["d_pos", "d_neg", "f_dpos", "f_dneg", "ksec_pos", "ksec_neg", "keff", "xi_eff"]
for cycle in run["cycles"]:
    row = [cycle[key] for key in own] + (["flagged"] if cycle["flagged"] else [])
    assert has_row(row), row
    assert has_row([str(cycle["cycle"])] + [cycle[key] for key in devices]), cycle["cycle"]
average = run["average_cycle"]
assert has_row(["average"] + [average[key] for key in own[5:]])
assert has_row(["average"] + [average[key] for key in devices])
# the information given, and the labels of what was not given, left blank
for given in ("Laboratory Structural Test Hall", "Date of issue 2026-12-18",
              "Item tested Specimen A1", "Method Internal method TM-3"):
    assert re.search(given.replace(" ", r"\s+"), text), given
for blank in ("Customer", "Date of receipt", "Operator"):
    assert blank.split() in lines, blank  # its label on a line of its own
assert re.search(r"Approved by\s+B\. Head", text)
assert "End of report" in text
PY

echo "== US letter"
run --skip-lines 1 --paper letter --report reports specimen-A1.csv
expect_eq "status" "$status" 0
expect_eq "letter" "$(pdfinfo "$pdf" | sed -n 's/^Page size: *//p')" "612 x 792 pts (letter)"

echo "== a failed run writes no report"
run --skip-lines 1 --report reports header-only.csv
expect_eq "status" "$status" 1
[ -e reports/header-only.pdf ] && fail "a failed run wrote a report"

echo "== the batch's plan knows the reports"
# a report that would land on a data file is refused, the data kept
cp specimen-A1.csv twin.csv
cp specimen-A1.csv twin.pdf
before=$(sha256sum twin.pdf)
run --skip-lines 1 --report . twin.csv twin.pdf
expect_eq "status" "$status" 1
[[ "$err" == *"twin.csv: The report ./twin.pdf of this data file would replace the data file twin.pdf"* ]] ||
  fail "refusal: $err"
expect_eq "the data kept" "$(sha256sum twin.pdf)" "$before"
# our own report among the data files is skipped, not analysed
run --skip-lines 1 --report reports specimen-A1.csv reports/specimen-A1.pdf
expect_eq "status" "$status" 0
[[ "$out" == *"reports/specimen-A1.pdf: skipped, it is the report of specimen-A1.csv"* ]] ||
  fail "skip: $out"

echo "== acceptance criteria: the file's citations, each cycle's verdict, the run's"
run --skip-lines 1 --criteria "$criteria/example-stability.toml" --report reports specimen-A1.csv
expect_eq "status" "$status" 0
pdftotext -layout "$pdf" report.txt
python3 - report.txt <<'PY' || fail "the criteria are not in the report"
import re, sys
text = open(sys.argv[1]).read()
lines = [line.split() for line in text.splitlines()]
for wanted in ("Acceptance criteria", "Title Example: stability over cycles",
               "Decision rule A value on the limit passes.", "Verdict of the run pass"):
    assert re.search(wanted.replace(" ", r"\s+").replace(".", r"\."), text), wanted
# each criterion's five cycles, each with a verdict
verdicts = [line[-1] for line in lines if len(line) == 5 and line[0] in "12345"
            and line[-1] in ("pass", "fail")]
assert len(verdicts) == 10, verdicts
PY

echo "== a lot's report: the lot first, then each device"
# five devices: the example with its load scaled, keff with it; the +25 % one
# alone fails its 20 % of the example criteria's design
mkdir lot
devices=()
for scale in 1.12 0.82 1.25 1.00 1.05; do
  awk -F, -v s="$scale" 'BEGIN { OFS = "," } NR == 1 { print; next }
    { sub(/\r$/, ""); $4 = sprintf("%.4f", $4 * s); print }' specimen-A1.csv >"lot/D$scale.csv"
  devices+=("lot/D$scale.csv")
done
run --skip-lines 1 --criteria "$criteria/example-stability.toml" --lot lot/lot.csv \
  --report reports "${devices[@]}"
expect_eq "a failed lot: status" "$status" 3
[[ "$out" == *"lot report -> reports/lot.pdf"* ]] || fail "lot report line: $out"
pdftotext -layout reports/lot.pdf lot.txt
pages=$(pdfinfo reports/lot.pdf | sed -n 's/^Pages: *//p')
expect_eq "every page numbered" "$(grep -c "page [0-9]* of $pages" lot.txt)" "$pages"
python3 - lot.txt <<'PY' || fail "the lot's report is not what it should be"
import re, sys
text = open(sys.argv[1]).read()
lot = text.index("The lot")
starts = [text.index("Device %d of 5" % k) for k in range(1, 6)]
assert lot < starts[0] and starts == sorted(starts) and starts[-1] < text.index("End of report")
# the lot's page: each device's verdict in the order given, then the lot's
lot_page = text[lot:starts[0]]
verdicts = [m.group(2) for m in re.finditer(r"lot/D(1\.12|0\.82|1\.25|1\.00|1\.05)\.csv.*?\b(pass|fail)\b", lot_page)]
assert verdicts == ["pass", "pass", "fail", "pass", "pass"], verdicts
assert re.search(r"Verdict\s+of\s+the\s+lot\s+fail", text)
assert text.count("Test report of a lot") >= 2 and text.count("Authorisation") == 1
PY
cp lot.txt whole-lot.txt

echo "== --report-split: the lot's report holds the lot, each device keeps its own"
run --skip-lines 1 --criteria "$criteria/example-stability.toml" --lot lot/lot.csv \
  --report reports --report-split "${devices[@]}"
expect_eq "split: status" "$status" 3
pdftotext -layout reports/lot.pdf lot.txt
python3 - lot.txt whole-lot.txt <<'PY' || fail "the split lot's report is not what it should be"
import sys
split, whole = (open(path).read() for path in sys.argv[1:])
assert "Device 1 of" not in split and "End of report" in split
# the lot's page reads as in the whole report, to its last row
def lot_page(text):
    return text[text.index("The lot"):text.index("\nmax ")].split()
assert lot_page(split) == lot_page(whole)
PY
for scale in 1.12 0.82 1.25 1.00 1.05; do
  [ -s "reports/D$scale.pdf" ] || fail "split: no report of D$scale.csv"
done
run --skip-lines 1 --report reports --report-split specimen-A1.csv
expect_eq "split without a lot: status" "$status" 2
[[ "$err" == *"--report-split: splits the lot's report: give --lot LOT.csv too"* ]] ||
  fail "split without a lot: $err"

# a lot table named as its own report would be (--lot DIR/lot.pdf)
run --skip-lines 1 --criteria "$criteria/example-stability.toml" --lot reports/lot.pdf \
  --report reports "${devices[@]}"
expect_eq "a lot table on the lot's report: status" "$status" 1
[[ "$err" == *"the lot's report reports/lot.pdf would replace the lot table reports/lot.pdf"* ]] ||
  fail "lot table refusal: $err"
# the lot's JSON line names its report
run --skip-lines 1 --json --criteria "$criteria/example-stability.toml" --lot lot/lot.csv \
  --report reports "${devices[@]}"
expect_eq "lot JSON report" "$(tail -n 1 out.txt | python3 -c 'import json, sys; print(json.load(sys.stdin)["report"])')" \
  "reports/lot.pdf"

# a lot's report that would be the report of one of its devices
cp specimen-A1.csv lot/lot.csv
mkdir other
run --skip-lines 1 --criteria "$criteria/example-stability.toml" --lot other/lot.csv \
  --report reports lot/lot.csv
expect_eq "a lot report on a device's: status" "$status" 1
[[ "$err" == *"the lot's report reports/lot.pdf would be the report of lot/lot.csv"* ]] ||
  fail "lot report refusal: $err"

echo "== a report never replaces a file that Hystrel did not write, nor one the batch reads"
mkdir own
cp specimen-A1.csv own/run1.csv
printf '%%PDF-1.4 a signed scan\n' >own/run1.pdf
run --skip-lines 1 --report own own/run1.csv
expect_eq "a foreign PDF: status" "$status" 1
[[ "$err" == *"The report own/run1.pdf of this data file would replace a file of that name that Hystrel did not write"* ]] ||
  fail "foreign PDF message: $err"
expect_eq "the scan is kept" "$(cat own/run1.pdf)" "%PDF-1.4 a signed scan"
[ -e own/run1.pda ] && fail "the file was analysed"
rm own/run1.pdf
cp good.toml own/info.toml
ln -s info.toml own/run1.pdf
run --skip-lines 1 --report own --report-info own/info.toml own/run1.csv
expect_eq "a report on the information file: status" "$status" 1
[[ "$err" == *"would replace own/info.toml, which this batch reads"* ]] || fail "information file message: $err"
cmp -s good.toml own/info.toml || fail "the information file was changed"

finish_checks
