#!/usr/bin/env bash
# No output of a batch lands on a file the batch was given as a data file:
# not by its name, not through a link made before the run or during it. Each
# case runs in a folder of its own and checks that every data file is
# byte-identical afterwards, the exit status, and what was printed.
# Usage: data_files_kept_test.sh HYSTREL_CLI FIXTURE_DIR
set -uo pipefail
checks=$(cd "$(dirname "$0")" && pwd)/checks.sh
cli=$(realpath "$1")
sample=$(realpath "$2/specimen-small.csv")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=checks.sh
. "$checks"

# A fresh folder with the named data files, each a copy of the sample.
fresh() {
  local name=$1
  shift
  case_dir=$work/$name
  mkdir -p "$case_dir"
  cd "$case_dir" || exit 1
  for data in "$@"; do cp "$sample" "$data"; done
}

run() {
  "$cli" --skip-lines 1 "$@" >out.txt 2>err.txt
  status=$?
  out=$(cat out.txt)
  err=$(grep -v '^strace: ' err.txt)
}

# The data files are as they were.
expect_kept() {
  for data in "$@"; do cmp -s "$data" "$sample" || fail "$case_dir: $data was changed"; done
}

result() { echo "$1: Vmax=12.86 keq=12.74884 heq=0.1721362 Period=40 (CycleStep 40, 2 cycles) -> $2"; }
replaces() {
  echo "$1: The $2 $3 of this data file would replace the data file $4, which this batch also" \
    "analyses, so this file was not analysed and nothing was written for it; $4 was not changed." \
    "Rename one of the two, remove the link that joins their names, or analyse them apart."
}

echo "== an output named like a data file of the batch refuses its file"
fresh table-on-data run1.csv run1-cycles.csv
run --cycles run1.csv run1-cycles.csv
expect_eq "status" "$status" 1
expect_eq "out" "$out" "$(result run1-cycles.csv "run1-cycles.pda, run1-cycles-cycles.csv")"
expect_eq "err" "$err" "$(replaces run1.csv "cycle table" run1-cycles.csv run1-cycles.csv)"
expect_kept run1.csv run1-cycles.csv
[ -e run1.pda ] && fail "run1.csv was analysed"

echo "== a result path linked to another data file"
fresh result-linked y.csv x.csv
ln -s y.csv x.pda
run y.csv x.csv
expect_eq "status" "$status" 1
expect_eq "out" "$out" "$(result y.csv y.pda)"
expect_eq "err" "$err" "$(replaces x.csv "result file" x.pda y.csv)"
expect_kept y.csv x.csv

echo "== a data file named like the result of another"
fresh pda-data r.csv r.pda
run r.csv r.pda
expect_eq "status" "$status" 1
expect_eq "out" "$out" ""
expect_eq "err" "$(head -n 1 <<<"$err")" "$(replaces r.csv "result file" r.pda r.pda)"
grep -q '^r.pda: The result file of this data file would be the data file itself' <<<"$err" ||
  fail "r.pda: $err"
expect_kept r.csv r.pda

echo "== tables and charts linked to their own data file"
for link in s-cycles.csv s-load.svg; do
  fresh "own-$link" s.csv
  ln -s s.csv "$link"
  run --cycles --charts . s.csv
  expect_eq "$link: status" "$status" 1
  kind=$([ "$link" == s-cycles.csv ] && echo "cycle table" || echo chart)
  path=$([ "$link" == s-cycles.csv ] && echo s-cycles.csv || echo ./s-load.svg)
  expect_eq "$link: err" "$err" "s.csv: The $kind $path of this data file would be the data file itself, so writing it would destroy the data. The file was not changed, and nothing was written for it. Remove the link that joins the two names, and start again."
  expect_kept s.csv
  [ -e s.pda ] && fail "$link: s.csv was analysed"
done

echo "== two result paths linked to one missing file are one result path"
fresh dangling a.csv b.csv
ln -s t.pda a.pda
ln -s t.pda b.pda
run a.csv b.csv
expect_eq "status" "$status" 1
expect_eq "out" "$out" "$(result a.csv a.pda)"
expect_eq "err" "$err" "b.csv: The result file b.pda of this data file is also the result file of a.csv, which comes earlier in this batch, so this file was not analysed and nothing was written for it. Analyse it on its own."
expect_kept a.csv b.csv

echo "== the same command twice in one folder"
fresh twice run1.csv run2.csv
run --cycles --levels --charts . ./*.csv
expect_eq "first status" "$status" 0
first_outputs=$(ls)
sums=$(md5sum -- *-*.csv ./*.png ./*.svg)
run --cycles --levels --charts . ./*.csv
expect_eq "second status" "$status" 0
expect_eq "second: the same files" "$(ls)" "$first_outputs"
expect_eq "second: the same tables and charts" "$(md5sum -- *-*.csv ./*.png ./*.svg)" "$sums"
expect_kept run1.csv run2.csv
for n in 1 2; do
  grep -qx "./run$n-cycles.csv: skipped, it is the cycle table of ./run$n.csv" out.txt ||
    fail "no skip line for run$n-cycles.csv: $out"
  grep -qx "./run$n-backbone.csv: skipped, it is the backbone table of ./run$n.csv" out.txt ||
    fail "no skip line for run$n-backbone.csv"
  grep -q "^./run$n.csv: Vmax=" out.txt || fail "run$n.csv was not analysed again"
done
expect_eq "second: one line per file" "$(wc -l <out.txt)" 8
run --charts . ./run1.csv ./run1-load.png --json
grep -qx '{"input":"./run1-load.png","skipped":"skipped, it is the chart of ./run1.csv"}' out.txt ||
  fail "JSON skip line: $out"
# a file that only looks like an output of ours is a data file
cp "$sample" fake-cycles.csv
cp "$sample" fake.csv
sed -i '1s/.*/cycle,start_sample,start_time,samples,duration,load_max/' fake-cycles.csv
cp fake-cycles.csv fake-cycles.before
run --cycles fake.csv fake-cycles.csv
expect_eq "look-alike: status" "$status" 1
cmp -s fake-cycles.csv fake-cycles.before || fail "the look-alike table was changed"

echo "== a link made while the data file is read"
# The first read of the data file is held back until the link is made: the
# check before the run has passed by then, the one before writing has not.
made_during_read() {
  local data=$1 make=$2
  shift 2
  # (the leak checker of a sanitizer build cannot work under strace)
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    strace -f -o /dev/null -P "$data" -e trace=pread64 \
      -e inject=pread64:delay_enter=2000000:when=1 "$cli" --skip-lines 1 "$@" >out.txt 2>err.txt &
  local pid=$!
  for _ in $(seq 100); do
    # (find fails on the processes that end while it looks)
    { find /proc/[0-9]*/fd -lname "$case_dir/$data" 2>/dev/null || true; } | grep -q . && break
    sleep 0.05
  done
  eval "$make"
  wait $pid
  status=$?
  out=$(cat out.txt)
  err=$(grep -v '^strace: ' err.txt)
}
if strace -o /dev/null -e inject=getpid:retval=1 true 2>/dev/null; then
  for link in "ln -s x.csv x.pda" "ln x.csv x.pda"; do
    fresh "during-$([ "${link:3:2}" == "-s" ] && echo symbolic || echo hard)" x.csv
    made_during_read x.csv "$link" x.csv
    expect_eq "$link: status" "$status" 1
    expect_eq "$link: err" "$err" "x.csv: The result file x.pda has become the data file x.csv through a link made during the run, so it was not written and the data file was kept as it was. Remove the link and start again.
x.csv:   (x.pda is the data file x.csv)"
    expect_kept x.csv
  done
  fresh during-table a.csv b.csv
  made_during_read a.csv "ln -s b.csv a-cycles.csv" --jobs 1 --cycles a.csv b.csv
  expect_eq "table: status" "$status" 1
  grep -q "^a.csv: The result file a.pda was written, but the cycle table a-cycles.csv has become the data file b.csv through a link made during the run" err.txt ||
    fail "table: $err"
  expect_kept a.csv b.csv
else
  echo "skipped: strace cannot inject faults here"
fi

echo "== names as long as the system allows"
fresh long
long=$(printf 'n%.0s' $(seq 251))
cp "$sample" "$long.csv"
run "$long.csv"
expect_eq "a 255-byte name: status" "$status" 0
[ -f "$long.pda" ] || fail "a 255-byte name got no result"
# its cycle table's name would be too long: found before anything is read
cp "$long.pda" before.pda
run --cycles "$long.csv"
expect_eq "a table name too long: status" "$status" 1
grep -q "^$long.csv: The cycle table $long-cycles.csv of this data file could not be written (error 52)" err.txt ||
  fail "a table name too long: $err"
cmp -s "$long.pda" before.pda || fail "the earlier result was changed"
deep=$case_dir
while [ $((${#deep} + 201 + 12)) -lt 4095 ]; do
  deep=$deep/$(printf 'f%.0s' $(seq 200))
  mkdir "$deep"
done
name=$(printf 'r%.0s' $(seq $((4095 - ${#deep} - 1 - 4))))
cp "$sample" "$deep/$name.csv"
run "$deep/$name.csv"
expect_eq "a 4,095-byte path: status" "$status" 0
[ -f "$deep/$name.pda" ] || fail "a 4,095-byte path got no result"

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all data file cases passed"
