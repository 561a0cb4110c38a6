#!/usr/bin/env bash
# Times the test report on the generated 10M sample file: the whole
# hystrel-cli run with --report against the plain run (hyperfine), the
# report's size, pages and the run's peak memory, and the report's stages in
# one process (report_bench). See bench/README.md.
#
#   bench/report_bench.sh [--runs N]
#
# Environment: BUILD_DIR (default <repo>/build, a Release build with the GUI)
# and BENCH_DATA (default /tmp/hystrel-bench), as for bench/run_bench.sh.
set -euo pipefail

# shellcheck source=bench_common.sh
. "$(dirname "${BASH_SOURCE[0]}")/bench_common.sh"
runs=8
if [[ ${1:-} == --runs ]]; then
  positive_number --runs "${2:-}"
  runs=$2
fi
need_tools hyperfine /usr/bin/time pdfinfo

cmake --build "$BUILD_DIR" --parallel --target generate_data hystrel-cli report_bench
cli=$BUILD_DIR/src/cli/hystrel-cli
file=$BENCH_DATA/samples-10M.csv
generated_data 10000000 "$file"
reports=$BENCH_DATA/reports
mkdir -p "$reports"

echo "== $file, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
hyperfine -N --warmup 1 --runs "$runs" \
  -n plain "$(printf '%q --skip-lines 1 %q' "$cli" "$file")" \
  -n report "$(printf '%q --skip-lines 1 --report %q %q' "$cli" "$reports" "$file")"
pdf=$reports/samples-10M.pdf
echo "report: $(stat -c %s "$pdf") bytes, $(pdfinfo "$pdf" | sed -n 's/^Pages: *//p') pages"
/usr/bin/time -f "peak memory with --report: %M KiB" \
  "$cli" --skip-lines 1 --report "$reports" "$file" >/dev/null
"$BUILD_DIR/bench/report_bench" "$file" 1 5
