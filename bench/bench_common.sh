# What the bench scripts share; sourced, after `set -euo pipefail`.
# Sets script_dir and repo_root, and BUILD_DIR and BENCH_DATA unless the
# environment gives them.

script_dir=$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)
repo_root=$(dirname "$script_dir")
BUILD_DIR=${BUILD_DIR:-$repo_root/build}
BENCH_DATA=${BENCH_DATA:-/tmp/hystrel-bench}

# Prints the calling script's opening comment, its help.
bench_help() {
  sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "${BASH_SOURCE[1]}"
}

# Ends the script (status 2) unless an option's value is a positive number:
# positive_number --runs "${2:-}"
positive_number() {
  [[ $2 =~ ^[1-9][0-9]*$ ]] || { echo "$1 needs a positive number" >&2; exit 2; }
}

# Ends the script unless each tool is there.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
  done
}

# Writes the generated data file of SAMPLES samples at PATH unless it is
# there already, through a part file, so that a stopped run leaves none half
# written.
generated_data() {
  local samples=$1 file=$2
  mkdir -p "$(dirname "$file")"
  if [[ ! -s $file ]]; then
    echo "generating $file"
    "$BUILD_DIR/bench/generate_data" "$samples" "$file.part"
    mv "$file.part" "$file"
  fi
}
