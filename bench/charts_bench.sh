#!/usr/bin/env bash
# Times the Charts window's zoom and pan steps on the generated 10M sample file.
# See bench/README.md.
#
#   bench/charts_bench.sh [--no-build] [--steps N]
#
#   --no-build   use the programs as they are in $BUILD_DIR
#   --steps N    steps of each kind at each depth (default 12)
#
# Environment: BUILD_DIR (default <repo>/build, a Release build with the GUI)
# and BENCH_DATA (default /tmp/hystrel-bench), as for run_bench.sh.
set -euo pipefail

# shellcheck source=bench_common.sh
. "$(dirname "${BASH_SOURCE[0]}")/bench_common.sh"
build=1
steps=12
while (($#)); do
  case $1 in
    --no-build) build=0 ;;
    --steps)
      positive_number --steps "${2:-}"
      steps=$2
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

if ((build)); then
  build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null || true)
  if [[ $build_type != Release ]]; then
    echo "$BUILD_DIR is not a Release build; configure it with -DCMAKE_BUILD_TYPE=Release" >&2
    exit 1
  fi
  cmake --build "$BUILD_DIR" --parallel --target generate_data charts_window_bench
fi
file=$BENCH_DATA/samples-10M.csv
generated_data 10000000 "$file"
echo "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
"$BUILD_DIR/bench/charts_window_bench" "$file" 1 "$steps"
