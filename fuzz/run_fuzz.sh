#!/usr/bin/env bash
# Builds the fuzz targets when needed and runs one of them for a given time.
#
#   fuzz/run_fuzz.sh TARGET SECONDS [extra libFuzzer arguments]
#
# TARGET is reader_fuzzer, run_fuzzer or signoff_fuzzer. SECONDS 0 runs
# every seed and saved reproducer once and stops (a regression check). The
# corpus grows in $HYSTREL_FUZZ_WORK_DIR/TARGET (default
# /tmp/hystrel-fuzz/TARGET) and is kept from run to run; crashes, leaks, timeouts and running out of memory
# are saved in fuzz/findings/TARGET/ ($HYSTREL_FUZZ_FINDINGS_DIR/TARGET). The
# build goes to $HYSTREL_FUZZ_BUILD_DIR (default: build-fuzz beside the
# repository), configured with $CXX (default clang++); its output is shown
# only when it fails.
set -euo pipefail

usage() {
  echo "usage: $0 reader_fuzzer|run_fuzzer|signoff_fuzzer SECONDS [libFuzzer arguments]" >&2
  exit 2
}

# The value of a libFuzzer final statistic in the log.
final_stat() {
  sed -n "s/^stat::$1: *//p" "$2" | tail -n 1
}

# Configures the build when it has not been, and builds one target.
build_target() {
  local fuzz_dir=$1 build=$2 target=$3
  if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$fuzz_dir" -B "$build" -DCMAKE_CXX_COMPILER="${CXX:-clang++}" || return
  fi
  cmake --build "$build" --target "$target" -j2
}

# The whole script is one function, read before it starts: editing this file
# while a long run goes on cannot change what the run does next.
main() {
  [[ $# -ge 2 ]] || usage
  local target=$1 seconds=$2
  shift 2
  case $target in reader_fuzzer | run_fuzzer | signoff_fuzzer) ;; *) usage ;; esac
  [[ $seconds =~ ^[0-9]+$ ]] || usage

  local fuzz_dir repo
  fuzz_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  repo=$(dirname "$fuzz_dir")
  local build
  build=$(realpath -m "${HYSTREL_FUZZ_BUILD_DIR:-$(dirname "$repo")/build-fuzz}")
  local work
  work=$(realpath -m "${HYSTREL_FUZZ_WORK_DIR:-/tmp/hystrel-fuzz}/$target")
  local findings=${HYSTREL_FUZZ_FINDINGS_DIR:-$fuzz_dir/findings}/$target
  local regressions=$fuzz_dir/regressions/$target
  mkdir -p "$work/corpus" "$findings"

  local build_log=$work/build.log
  if ! build_target "$fuzz_dir" "$build" "$target" >"$build_log" 2>&1; then
    cat "$build_log" >&2
    echo "$target: the build in $build failed" >&2
    return 1
  fi

  # The data file targets' seeds are data files without settings: each is
  # offered with a few settings bytes in front (see FuzzInput.h): columns 1,
  # 4, 5 skipping one line or none, columns 1, 2, 3, and a time coefficient of
  # 0.05 with the multi-byte file name. The sign-off target reads the whole
  # input as a TOML file: its seeds are the criteria and report information
  # files as they are.
  local seeds=$work/seeds file name k dict=$fuzz_dir/csv.dict
  rm -rf "$seeds"
  mkdir -p "$seeds"
  if [[ $target == signoff_fuzzer ]]; then
    dict=$fuzz_dir/toml.dict
    for file in "$fuzz_dir"/seeds-toml/* "$repo"/criteria/*.toml "$repo"/examples/*.toml; do
      [[ -f $file ]] || continue
      head -c 65536 "$file" >"$seeds/$(basename "$file")"
    done
  else
    local headers=('\x10\x43\x00\x00' '\x00\x43\x00\x00' '\x00\x21\x00\x00' '\x10\x43\x05\x10')
    for file in "$fuzz_dir"/seeds/* "$repo"/tests/cli/fixtures/*.csv "$repo"/examples/*.csv; do
      [[ -f $file ]] || continue
      name=$(basename "$file")
      for k in "${!headers[@]}"; do
        { printf "${headers[$k]}"; head -c 65532 "$file"; } >"$seeds/$name.$k"
      done
    done
  fi

  # The run fuzzer's data and result files go into a private folder. A result
  # file is flushed to the disk twice a run: in memory (/dev/shm) that costs
  # nothing and spares a shared disk.
  local tmp_base=${HYSTREL_FUZZ_TMP_DIR:-}
  if [[ -z $tmp_base ]]; then
    if [[ -d /dev/shm && -w /dev/shm ]]; then tmp_base=/dev/shm; else tmp_base=$work; fi
  fi
  local tmp
  tmp=$(mktemp -d "$tmp_base/hystrel-$target.XXXXXX")
  trap "rm -rf '$tmp'" EXIT
  export TMPDIR=$tmp
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

  local log
  log=$work/log-$(date +%Y%m%d-%H%M%S).txt
  local args=(-max_len=65536 -timeout=25 -rss_limit_mb=2560 -print_final_stats=1
              -artifact_prefix="$findings/" -dict="$dict")
  if [[ $seconds -eq 0 ]]; then
    args+=(-runs=0)
  else
    args+=(-max_total_time="$seconds")
  fi

  echo "$target: $seconds s, log in $log" >&2
  local start end status=0
  start=$(date +%s)
  # (run in the work folder: with -jobs, each job writes its own fuzz-N.log
  # into the folder it runs in, which is then added to the log)
  rm -f "$work"/fuzz-*.log
  # (a target without reproducers has no folder of them yet)
  local corpora=("$work/corpus" "$seeds")
  [[ -d $regressions ]] && corpora+=("$regressions")
  (cd "$work" && "$build/$target" "${args[@]}" "$@" "${corpora[@]}") >"$log" 2>&1 || status=$?
  end=$(date +%s)
  local job_log
  for job_log in "$work"/fuzz-*.log; do
    [[ -f $job_log ]] && cat "$job_log" >>"$log"
  done

  local progress coverage
  progress=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  coverage=$(sed -n 's/.* cov: \([0-9]*\) ft: \([0-9]*\) corp: \([0-9]*\/[0-9A-Za-z]*\).*/cov \1, ft \2, corpus \3/p' \
    <<<"$progress")
  grep -E '^(==[0-9]+==ERROR|SUMMARY|==== invariant)|runtime error' "$log" >&2 || true

  echo "target:      $target"
  echo "time:        $((end - start)) s"
  echo "executions:  $(final_stat number_of_executed_units "$log") ($(final_stat average_exec_per_sec "$log")/s, peak RSS $(final_stat peak_rss_mb "$log") MB)"
  echo "coverage:    ${coverage:-?}"
  echo "corpus:      $(find "$work/corpus" -type f | wc -l) files in $work/corpus"
  echo "findings:    $(find "$findings" -type f | wc -l) files in $findings"
  echo "exit status: $status"
  return "$status"
}

main "$@"
exit
