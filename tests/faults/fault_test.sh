#!/usr/bin/env bash
# Disk and process faults while hystrel-cli writes its result file. Each case
# checks the message, that the data file is byte-identical afterwards, and
# what the result path holds. A fault that cannot be made on this machine
# makes the case say so and exit 77, which the test runner shows as skipped.
#
# Usage: fault_test.sh CASE HYSTREL_CLI DATA_FILE
#   CASE: disk-full-probe disk-full-result read-only-folder immutable-result
#         file-size-limit memory-limit kill-points
set -uo pipefail
case_name=$1
cli=$2
data_source=$3

skip() { echo "SKIPPED: $*"; exit 77; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_eq() { [ "$2" == "$3" ] || fail "$1: expected [$3], got [$2]"; }
finish() {
  [ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
  echo "passed"
  exit 0
}

A="This output data file has been opened by another application. ("
B="This file includes error data or you may mistake column or skip indication. ("

[ "$(id -u)" -eq 0 ] || skip "needs root for mounts, chattr and fault injection"

# Runs the rest of this script in a private mount namespace, so that every
# mount made here disappears with it.
if [ -z "${HYSTREL_FAULT_NAMESPACE:-}" ]; then
  command -v unshare >/dev/null || skip "no unshare on this machine"
  unshare -m true 2>/dev/null || skip "unshare -m is not permitted here"
  HYSTREL_FAULT_NAMESPACE=1 exec unshare -m --propagation private "$0" "$@"
fi

work=$(mktemp -d)
trap 'umount -R "$work/disk" 2>/dev/null; chattr -i "$work"/disk/* 2>/dev/null; rm -rf "$work"' EXIT

# A tmpfs of the given size at $work/disk, holding the data file.
small_disk() {
  mkdir -p "$work/disk"
  mount -t tmpfs -o "size=$1" tmpfs "$work/disk" || skip "cannot mount a tmpfs here"
  cp "$data_source" "$work/disk/run.csv"
  data_hash=$(sha256sum <"$work/disk/run.csv")
}

# Fills the disk, then frees the given number of bytes.
fill_disk_leaving() {
  dd if=/dev/zero of="$work/disk/filler" bs=4096 status=none 2>/dev/null
  truncate -s "-$1" "$work/disk/filler"
}

run_cli() {
  "$cli" --skip-lines 1 "$@" >"$work/out" 2>"$work/err"
  status=$?
  message=$(head -n 1 "$work/err")
}

check_data_untouched() {
  expect_eq "data file unchanged" "$(sha256sum <"$work/disk/run.csv")" "$data_hash"
}

leftovers() { find "$work/disk" -name '.*hystrel-tmp' | wc -l; }

case $case_name in
disk-full-probe)
  small_disk 64k
  fill_disk_leaving 0
  run_cli "$work/disk/run.csv"
  expect_eq "status" "$status" 1
  expect_eq "message" "$message" "$work/disk/run.csv: ${A}61)"
  check_data_untouched
  [ -e "$work/disk/run.pda" ] && fail "a result file appeared on a full disk"
  expect_eq "leftovers" "$(leftovers)" 0
  ;;
disk-full-result)
  small_disk 64k
  fill_disk_leaving 4096  # one page: the probe fits, the result does not
  run_cli "$work/disk/run.csv"
  expect_eq "status" "$status" 1
  [[ "$message" == *"could not be written (error 61)"* ]] || fail "message: $message"
  check_data_untouched
  expect_eq "result path" "$(cat "$work/disk/run.pda")" $'Test output\r'
  expect_eq "leftovers" "$(leftovers)" 0
  ;;
read-only-folder)
  small_disk 1m
  mkdir -p "$work/ro"
  mount --bind "$work/disk" "$work/ro" && mount -o remount,bind,ro "$work/ro" ||
    skip "cannot make a read-only bind mount here"
  run_cli "$work/ro/run.csv"
  expect_eq "status" "$status" 1
  expect_eq "message" "$message" "$work/ro/run.csv: ${A}75)"
  check_data_untouched
  umount "$work/ro"
  ;;
immutable-result)
  small_disk 1m
  printf 'previous\r\n' >"$work/disk/run.pda"
  chattr +i "$work/disk/run.pda" 2>/dev/null || skip "this filesystem has no immutable flag"
  run_cli "$work/disk/run.csv"
  chattr -i "$work/disk/run.pda"
  expect_eq "status" "$status" 1
  expect_eq "message" "$message" "$work/disk/run.csv: ${A}70)"
  check_data_untouched
  expect_eq "result path" "$(cat "$work/disk/run.pda")" $'previous\r'
  expect_eq "leftovers" "$(leftovers)" 0
  ;;
file-size-limit)
  small_disk 1m
  # 1 KiB: the probe line fits, the result file does not; the tool must get
  # an error, not die of the file-size signal
  (ulimit -f 1 && run_cli "$work/disk/run.csv" && echo "$status" >"$work/status")
  status=$(cat "$work/status" 2>/dev/null || echo killed)
  message=$(head -n 1 "$work/err")
  expect_eq "status" "$status" 1
  [[ "$message" == *"could not be written (error 61)"* ]] || fail "message: $message"
  check_data_untouched
  expect_eq "result path" "$(cat "$work/disk/run.pda")" $'Test output\r'
  expect_eq "leftovers" "$(leftovers)" 0
  ;;
memory-limit)
  small_disk 256m
  # a data file of about 100 MB, more than the tool may have
  for _ in $(seq 100); do tail -n +2 "$data_source"; done >"$work/body"
  for _ in $(seq 300); do cat "$work/body"; done >>"$work/disk/run.csv"
  rm "$work/body"
  data_hash=$(sha256sum <"$work/disk/run.csv")
  (ulimit -v 80000 && run_cli "$work/disk/run.csv" && echo "$status" >"$work/status")
  status=$(cat "$work/status" 2>/dev/null || echo killed)
  message=$(head -n 1 "$work/err")
  expect_eq "status" "$status" 1
  expect_eq "message" "$message" "$work/disk/run.csv: ${B}7)"
  check_data_untouched
  ;;
kill-points)
  command -v strace >/dev/null || skip "no strace on this machine"
  small_disk 1m
  # syscall:occurrence:what the result path must hold after the kill. The
  # probe writes, flushes, links and renames first, then the result does.
  for point in write:1:previous fsync:1:previous linkat:1:previous rename:1:previous \
               write:2:"Test output" fsync:3:"Test output" linkat:2:"Test output" \
               rename:2:"Test output"; do
    IFS=: read -r syscall when held <<<"$point"
    printf 'previous\r\n' >"$work/disk/run.pda"
    strace -f -o /dev/null -e trace="$syscall" -e inject="$syscall:signal=KILL:when=$when" \
      "$cli" --skip-lines 1 "$work/disk/run.csv" >/dev/null 2>&1
    status=$?
    expect_eq "$point: killed" "$status" 137
    check_data_untouched
    expect_eq "$point: result path" "$(cat "$work/disk/run.pda")" "$held"$'\r'
    # an unnamed temporary file vanishes with the process; one killed
    # between naming and renaming is left until the next run removes it
    expected_leftovers=0
    [ "$syscall" = rename ] && expected_leftovers=1
    expect_eq "$point: leftovers after the kill" "$(leftovers)" "$expected_leftovers"
    run_cli "$work/disk/run.csv"
    expect_eq "$point: next run" "$status" 0
    expect_eq "$point: leftovers after the next run" "$(leftovers)" 0
  done
  ;;
*)
  echo "unknown case: $case_name" >&2
  exit 2
  ;;
esac
finish
