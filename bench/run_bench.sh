#!/usr/bin/env bash
# Times hystrel-cli against the from_chars floor on generated 1M and 10M sample files and
# measures its peak memory; times every cycle's report (--cycles, as JSON and as the cycle
# table) against the plain run. See bench/README.md.
#
#   bench/run_bench.sh [--quick] [--no-build] [--runs N]
#
#   --quick      only the 1M sample file
#   --no-build   use the programs as they are in $BUILD_DIR
#   --runs N     timed runs per command (default 10 for 1M, 5 for 10M)
#
# Environment:
#   BUILD_DIR    build directory (default: <repo>/build); configured in Release if it has
#                no CMakeCache.txt yet, extra configure options in CMAKE_ARGS
#   BENCH_DATA   where the data files and reports go (default: /tmp/hystrel-bench);
#                delete it to regenerate the data
#   HYSTREL_CLI  the program under test (default: $BUILD_DIR/src/cli/hystrel-cli); when set,
#                it is used as it is and not built
set -euo pipefail

# shellcheck source=bench_common.sh
. "$(dirname "${BASH_SOURCE[0]}")/bench_common.sh"
cli=${HYSTREL_CLI:-$BUILD_DIR/src/cli/hystrel-cli}
generator=$BUILD_DIR/bench/generate_data
floor=$BUILD_DIR/bench/floor_reader

quick=0
build=1
runs_override=
while (($#)); do
  case $1 in
    --quick) quick=1 ;;
    --no-build) build=0 ;;
    --runs)
      positive_number --runs "${2:-}"
      runs_override=$2
      shift
      ;;
    -h | --help)
      bench_help
      exit 0
      ;;
    *) echo "unknown option: $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done

need_tools hyperfine /usr/bin/time python3

# ---- build -------------------------------------------------------------------------------
if ((build)); then
  if [[ ! -f $BUILD_DIR/CMakeCache.txt ]]; then
    read -r -a extra_args <<<"${CMAKE_ARGS:-}"
    cmake -S "$repo_root" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release "${extra_args[@]}"
  fi
  build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")
  if [[ $build_type != Release ]]; then
    echo "$BUILD_DIR is a '$build_type' build; the benchmark needs Release" >&2
    exit 1
  fi
  targets=(generate_data floor_reader)
  [[ -n ${HYSTREL_CLI:-} ]] || targets+=(hystrel-cli)
  cmake --build "$BUILD_DIR" --parallel --target "${targets[@]}"
fi
for prog in "$generator" "$floor" "$cli"; do
  [[ -x $prog ]] || { echo "not found or not executable: $prog" >&2; exit 1; }
done

# ---- data --------------------------------------------------------------------------------
mkdir -p "$BENCH_DATA"
labels=(1M 10M)
samples=(1000000 10000000)
((quick)) && labels=(1M) && samples=(1000000)

for idx in "${!labels[@]}"; do
  file=$BENCH_DATA/samples-${labels[idx]}.csv
  generated_data "${samples[idx]}" "$file"
done

# ---- measure -----------------------------------------------------------------------------
median() {  # median run time in seconds of the named command in a hyperfine JSON report
  python3 - "$1" "$2" <<'EOF'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
print("%.4f" % next(r["median"] for r in results if r["command"] == sys.argv[2]))
EOF
}
peak_rss_bytes() {  # runs the command once under /usr/bin/time, prints its peak RSS in bytes
  local report
  report=$(mktemp)
  /usr/bin/time -v -o "$report" "$@" >/dev/null
  local kib
  kib=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$report")
  rm -f "$report"
  echo $((kib * 1024))
}
mb() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1e6 }'; }

cores=$(nproc)
rows=()
cycle_rows=()
for idx in "${!labels[@]}"; do
  label=${labels[idx]}
  n=${samples[idx]}
  file=$BENCH_DATA/samples-$label.csv
  size=$(stat -c %s "$file")
  runs=${runs_override:-$([[ $label == 1M ]] && echo 10 || echo 5)}
  json=$BENCH_DATA/hyperfine-$label.json

  echo
  echo "== $label samples: $file ($(mb "$size") MB), $cores cores, load $(cut -d' ' -f1-3 /proc/loadavg) =="
  # every cycle measured and written: as JSON on stdout, and as the cycle table file
  hyperfine -N --warmup 1 --runs "$runs" --export-json "$json" \
    -n floor "$(printf '%q %q 1' "$floor" "$file")" \
    -n hystrel-cli "$(printf '%q --skip-lines 1 %q' "$cli" "$file")" \
    -n one-thread "$(printf '%q --threads 1 --skip-lines 1 %q' "$cli" "$file")" \
    -n cycles-json "$(printf '%q --skip-lines 1 --cycles --json %q' "$cli" "$file")" \
    -n cycles-table "$(printf '%q --skip-lines 1 --cycles %q' "$cli" "$file")"

  t_floor=$(median "$json" floor)
  t_cli=$(median "$json" hystrel-cli)
  t_one=$(median "$json" one-thread)
  t_json=$(median "$json" cycles-json)
  t_table=$(median "$json" cycles-table)
  ratio=$(awk -v c="$t_cli" -v f="$t_floor" 'BEGIN { printf "%.2f", c / f }')
  speedup=$(awk -v c="$t_cli" -v o="$t_one" 'BEGIN { printf "%.1f", o / c }')
  json_ratio=$(awk -v j="$t_json" -v c="$t_cli" 'BEGIN { printf "%.2f", j / c }')
  table_ratio=$(awk -v t="$t_table" -v c="$t_cli" 'BEGIN { printf "%.2f", t / c }')
  echo "median: floor ${t_floor} s, hystrel-cli ${t_cli} s (cli/floor ${ratio}, target <= 0.15)," \
    "one thread ${t_one} s (speed-up ${speedup}, target >= 4 on 8 cores)"
  echo "median: --cycles --json ${t_json} s (${json_ratio} x the plain run, target <= 1.15)," \
    "--cycles ${t_table} s (${table_ratio} x)"

  rss_cli=$(peak_rss_bytes "$cli" --skip-lines 1 "$file")
  # at most 0.7 x the file; the small file may add 64 MB for what every run holds
  budget=$(awk -v s="$size" -v l="$label" 'BEGIN { printf "%d", 0.7 * s + (l == "1M" ? 64e6 : 0) }')
  mem_ok=$( ((rss_cli <= budget)) && echo yes || echo NO)
  echo "peak RSS: hystrel-cli $(mb "$rss_cli") MB = $(awk -v r="$rss_cli" -v s="$size" 'BEGIN { printf "%.2f", r / s }') x the file," \
    "budget $(mb "$budget") MB"

  rows+=("| $label | $(mb "$size") | $cores | $t_floor | $t_cli | $ratio | $t_one | $speedup | $(mb "$rss_cli") | $(mb "$budget") | $mem_ok |")
  cycle_rows+=("| $label | $t_cli | $t_json | $json_ratio | $t_table | $table_ratio |")
done

echo
echo "Medians of hyperfine runs; hystrel-cli run as: hystrel-cli [--threads 1] --skip-lines 1 FILE"
echo
echo "| Samples | File (MB) | Cores | floor (s) | hystrel-cli (s) | cli/floor | one thread (s) | speed-up | cli peak RSS (MB) | budget (MB) | within |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
echo
echo "Every cycle: hystrel-cli --skip-lines 1 --cycles [--json] FILE against the plain run (target <= 1.15 with --json)"
echo
echo "| Samples | plain (s) | --cycles --json (s) | ratio | --cycles (s) | ratio |"
echo "|---|---|---|---|---|---|"
printf '%s\n' "${cycle_rows[@]}"
