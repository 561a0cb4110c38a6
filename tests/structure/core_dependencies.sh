#!/usr/bin/env bash
# The core's folders depend on each other one way, and the core needs no Qt:
#   common <- files (the POSIX file code: reading, the safe replacement)
#   common, files <- charts (the chart layers, the surface, the run drawing)
#   common, files, charts <- analysis (the stages and the run, which draws)
#   common, files, charts, analysis <- signoff (criteria, verdicts, lots)
# and nothing in the core includes the window, the batch tool or Qt. The Qt
# drawing (charts/qt) includes only common, files and charts; the report's
# PDF (report) anything but the hosts.
# Usage: core_dependencies.sh SOURCE_DIR (the project's src folder)
set -uo pipefail
src=$1
failures=0

# Lists the project includes of the files under a folder that name one of the
# given folders; "charts" leaves out its qt folder, which has rules of its own.
includes_of() {
  local folder=$1 pattern=$2 exclude=()
  [ "$folder" = charts ] && exclude=(--exclude-dir=qt)
  grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($pattern)/" "$src/$folder" \
    --include='*.h' --include='*.cpp' "${exclude[@]}"
}

forbid() {
  local folder=$1 pattern=$2 why=$3 found
  found=$(includes_of "$folder" "$pattern")
  if [ -n "$found" ]; then
    echo "FAIL: $why:"
    echo "$found"
    failures=$((failures + 1))
  fi
}

forbid common 'files|analysis|charts|signoff|ui|cli|report' "common depends on nothing of the program"
forbid files 'analysis|charts|signoff|ui|cli|report' "the file code depends only on common"
forbid charts 'analysis|signoff|ui|cli|report' "the chart layers do not depend on the analysis or the hosts"
forbid charts/qt 'analysis|signoff|ui|cli|report' "the Qt drawing includes only common, files and charts"
forbid analysis 'signoff|ui|cli|charts/qt|report' "the analysis does not depend on its hosts, the sign-off or Qt drawing"
forbid signoff 'ui|cli|charts/qt|report' "the sign-off does not depend on its hosts or on Qt drawing"
forbid report 'ui|cli' "the report's PDF does not depend on the hosts"

qt=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$src/common" "$src/files" \
  "$src/analysis" "$src/charts" "$src/signoff" --include='*.h' --include='*.cpp' --exclude-dir=qt)
if [ -n "$qt" ]; then
  echo "FAIL: the core includes Qt:"
  echo "$qt"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || exit 1
echo "the core's folders depend on each other one way, without Qt"
