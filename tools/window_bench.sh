#!/bin/bash
# Times the window from the press of Start until "Finish" (offscreen, the
# charts drawn) next to hystrel-cli on the same generated files. The two
# take turns, a run each, so that both meet the same load on a shared
# machine; the medians and their ratio are printed.
#
#   tools/window_bench.sh [BUILD_DIR] [SAMPLES...]   (default: build/, 1000000 10000000)
#
# RUNS sets the number of turns (default 5). The data go to $BENCH_DATA
# (default /tmp/hystrel-window-bench); delete it to generate them again.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- 1000000 10000000
data=${BENCH_DATA:-/tmp/hystrel-window-bench}
runs=${RUNS:-5}

cmake --build "$build" --target hystrel-window-bench hystrel-cli generate_data >/dev/null
mkdir -p "$data"

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for samples in "$@"; do
  file=$data/samples-$samples.csv
  [ -f "$file" ] || "$build/bench/generate_data" "$samples" "$file"
  window_times=()
  cli_times=()
  for ((turn = 0; turn < runs; ++turn)); do
    # the window's own figure: Start to "Finish", without starting Qt
    window_times+=("$(QT_QPA_PLATFORM=offscreen "$build/tests/ui/hystrel-window-bench" "$file" 1 1 \
      2>/dev/null | sed -n 's/.*median of 1: \([0-9.]*\) s.*/\1/p')")
    # the batch tool's: the whole process, as a user waits for it
    start=$(date +%s.%N)
    "$build/src/cli/hystrel-cli" --skip-lines 1 "$file" >/dev/null
    cli_times+=("$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')")
  done
  window=$(printf '%s\n' "${window_times[@]}" | median)
  cli=$(printf '%s\n' "${cli_times[@]}" | median)
  printf '%s: %d turns, load %s\n' "$file" "$runs" "$(cut -d' ' -f1-3 /proc/loadavg)"
  printf '  window, Start to Finish, median: %.3f s\n' "$window"
  printf '  hystrel-cli, whole process, median: %.3f s\n' "$cli"
  printf '  window / hystrel-cli: %.2f\n' "$(awk -v w="$window" -v c="$cli" 'BEGIN { print w / c }')"
done
