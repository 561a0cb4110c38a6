#!/bin/sh
# Times the window from the press of Start until "Finish" (offscreen, the
# charts drawn) next to hystrel-cli on the same generated files.
#
#   tools/window_bench.sh [BUILD_DIR] [SAMPLES...]   (default: build/, 1000000 10000000)
#
# The data go to $BENCH_DATA (default /tmp/hystrel-window-bench); delete it
# to generate them again.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- 1000000 10000000
data=${BENCH_DATA:-/tmp/hystrel-window-bench}
runs=${RUNS:-5}

cmake --build "$build" --target hystrel-window-bench hystrel-cli generate_data >/dev/null
mkdir -p "$data"
for samples in "$@"; do
  file=$data/samples-$samples.csv
  [ -f "$file" ] || "$build/bench/generate_data" "$samples" "$file"
  QT_QPA_PLATFORM=offscreen "$build/tests/ui/hystrel-window-bench" "$file" 1 "$runs" 2>/dev/null
  if command -v hyperfine >/dev/null 2>&1; then
    hyperfine -N -w 1 -r "$runs" "$build/src/cli/hystrel-cli --skip-lines 1 $file" |
      sed -n 's/^ *Time (mean ± σ): */hystrel-cli, mean: /p'
  else
    /usr/bin/time -f "hystrel-cli: %e s" "$build/src/cli/hystrel-cli" --skip-lines 1 "$file" >/dev/null
  fi
done
