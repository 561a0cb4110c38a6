#!/usr/bin/env bash
# Checks that every C++ source is exactly what clang-format makes of it with
# the root .clang-format. The version is pinned (clang-format-14, which
# ./test.sh installs): other versions format some constructs differently, and
# the check must mean the same on every machine. Checks all the files, shows
# the start of each difference, lists the differing files and exits 1.
#
# The sources are the *.cpp and *.h files git tracks; outside a git checkout,
# the ones under src, tests, fuzz, bench and tools.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd -P)

clang_format=clang-format-14
if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "check_format: $clang_format is not installed (./test.sh installs it)" >&2
  exit 1
fi

files=()
if command -v git >/dev/null 2>&1 &&
  [ "$(git rev-parse --show-toplevel 2>/dev/null)" == "$root" ]; then
  source_set="tracked by git"
  while IFS= read -r -d '' file; do
    [ -f "$file" ] && files+=("$file")  # not one deleted in the working tree
  done < <(git ls-files -z -- '*.cpp' '*.h')
else
  source_set="under src, tests, fuzz, bench and tools (not a git checkout)"
  while IFS= read -r -d '' file; do
    files+=("$file")
  done < <(find src tests fuzz bench tools -type f \( -name '*.cpp' -o -name '*.h' \) \
             -print0 2>/dev/null | sort -z)
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "check_format: no C++ sources found $source_set" >&2
  exit 1
fi

style="--style=file:$root/.clang-format"
differing=()
for file in "${files[@]}"; do
  # a file clang-format cannot read or parse counts as differing too
  "$clang_format" "$style" "$file" | cmp -s - "$file" && continue
  differing+=("$file")
  diff -u --label "$file" --label "$file (formatted)" \
    "$file" <("$clang_format" "$style" "$file" 2>/dev/null) | head -n 20 || true
done

if [ ${#differing[@]} -gt 0 ]; then
  echo
  echo "check_format: ${#differing[@]} of ${#files[@]} C++ sources are not formatted" \
    "as $clang_format makes them with .clang-format:"
  printf '  %s\n' "${differing[@]}"
  echo "To fix: $clang_format -i $style$(printf ' %q' "${differing[@]}")"
  exit 1
fi
echo "check_format: all ${#files[@]} C++ sources $source_set are formatted ($clang_format)."
