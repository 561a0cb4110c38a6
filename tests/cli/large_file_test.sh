#!/usr/bin/env bash
# A data file past 4 GiB: its header line alone is longer than 2^32 bytes (a
# hole in a sparse file, read as NUL bytes), so the offsets the reader works
# with pass 32 bits. The samples after it read as they read alone.
# Usage: large_file_test.sh HYSTREL_CLI FIXTURE_CSV
set -euo pipefail
cli=$1
fixture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

tail -n +2 "$fixture" >alone.csv
truncate -s $((2 ** 32 + 7)) big.csv
if (($(du -k big.csv | cut -f1) > 1024)); then
  echo "SKIP: this file system keeps no sparse files"
  exit 77
fi
{
  printf '\r\n'
  cat alone.csv
} >>big.csv

"$cli" alone.csv >alone.txt
"$cli" --skip-lines 1 big.csv >big.txt
if [[ $(sed 's/^[^:]*://; s/ -> .*//' alone.txt) != $(sed 's/^[^:]*://; s/ -> .*//' big.txt) ]]; then
  echo "FAIL: the samples after a 4 GiB header read otherwise:"
  cat alone.txt big.txt
  exit 1
fi
cmp <(tail -n +2 alone.pda) <(tail -n +2 big.pda) || {
  echo "FAIL: the result files differ"
  exit 1
}
echo "a $(stat -c %s big.csv)-byte file: $(cat big.txt)"
