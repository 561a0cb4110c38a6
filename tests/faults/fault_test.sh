#!/usr/bin/env bash
# Disk and process faults while hystrel-cli writes its result file. Each case
# checks the message, that the data file is byte-identical afterwards, and
# what the result path holds. A fault that cannot be made on this machine
# makes the case say so and exit 77, which the test runner shows as skipped.
#
# Usage: fault_test.sh CASE HYSTREL_CLI DATA_FILE
#   CASE: disk-full-probe disk-full-result read-only-folder immutable-result
#         file-size-limit memory-limit cgroup-memory-limit kill-points
#         permissions thread-limit
#
# After every failure the result path must hold exactly what it held before
# the run (absent stays absent); after a kill, that or the complete result.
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
# what the tool says of a data file it has no memory for
OUT_OF_MEMORY="${B}7)"

[ "$(id -u)" -eq 0 ] || skip "needs root for mounts, chattr and fault injection"

# Runs the rest of this script in a private mount namespace, so that every
# mount made here disappears with it.
if [ -z "${HYSTREL_FAULT_NAMESPACE:-}" ]; then
  command -v unshare >/dev/null || skip "no unshare on this machine"
  unshare -m true 2>/dev/null || skip "unshare -m is not permitted here"
  HYSTREL_FAULT_NAMESPACE=1 exec unshare -m --propagation private "$0" "$@"
fi

work=$(mktemp -d)
cgroup=
cleanup() {
  umount -R "$work/disk" 2>/dev/null
  chattr -i "$work"/disk/* 2>/dev/null
  rm -rf "$work"
  # a cgroup can be removed once the last process in it has gone
  if [ -n "$cgroup" ]; then
    for _ in 1 2 3 4 5; do rmdir "$cgroup" 2>/dev/null && break; sleep 0.2; done
  fi
}
trap cleanup EXIT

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

leftovers() { find "$work/disk" -name '.hystrel-*.tmp' | wc -l; }

# After a failed write: status 1 and a disk-full message, the data file as it
# was, and the result path as it was ("present": the earlier result;
# "absent": no file), with no temporary file left.
expect_write_failure_changed_nothing() {
  local previous=$1
  expect_eq "$previous: status" "$status" 1
  [[ "$message" == *"could not be written (error 61)"* ]] || fail "$previous: message: $message"
  check_data_untouched
  if [ "$previous" = present ]; then
    expect_eq "$previous: result path" "$(cat "$work/disk/run.pda")" $'previous\r'
  else
    [ -e "$work/disk/run.pda" ] && fail "absent: a result file appeared"
  fi
  expect_eq "$previous: leftovers" "$(leftovers)" 0
}

expected_result=${data_source%.csv}.expected

# The result path holds the complete result of the data file (line 1, with
# the time of the run, aside).
is_complete_result() {
  tail -n +2 "$1" | cmp -s - "$expected_result"
}

# About 100 MB of data, 3,900,000 samples of the data file, after its
# header line.
hundred_megabytes_of_samples() {
  for _ in $(seq 100); do tail -n +2 "$data_source"; done >"$work/body"
  for _ in $(seq 300); do cat "$work/body"; done
  rm "$work/body"
}

# Makes a cgroup whose memory is limited to the given bytes and sets
# $cgroup to its folder: a child of the cgroup this script runs in, so that
# every limit above still binds, or under v2 a sibling (a cgroup that holds
# processes cannot hand the memory controller down to children).
make_memory_cgroup() {
  local limit=$1 line parent
  if line=$(grep -m 1 -E '^[0-9]+:([^:]*,)?memory(,[^:]*)?:' /proc/self/cgroup) &&
    [ -f /sys/fs/cgroup/memory/memory.limit_in_bytes ]; then
    parent=/sys/fs/cgroup/memory/${line#*:*:}
    # a path from outside this namespace: its own cgroup is the root here
    [ -d "$parent" ] || parent=/sys/fs/cgroup/memory
    limited_child "$parent" memory.limit_in_bytes "$limit" && return 0
  fi
  if line=$(grep -m 1 '^0::' /proc/self/cgroup) && [ -f /sys/fs/cgroup/cgroup.controllers ]; then
    parent=/sys/fs/cgroup/${line#0::}
    parent=${parent%/}
    limited_child "$parent" memory.max "$limit" && return 0
    [ "$parent" != /sys/fs/cgroup ] && limited_child "${parent%/*}" memory.max "$limit" && return 0
  fi
  return 1
}
limited_child() {
  local folder=$1/hystrel-fault-$$
  mkdir "$folder" 2>/dev/null || return 1
  if [ -f "$folder/$2" ] && echo "$3" >"$folder/$2" 2>/dev/null; then
    cgroup=$folder
    return 0
  fi
  rmdir "$folder"
  return 1
}

# Runs a command in $cgroup; status 125 when the process cannot be moved.
in_cgroup() {
  sh -c 'echo $$ >"$1/cgroup.procs" 2>/dev/null || exit 125; shift; exec "$@"' sh "$cgroup" "$@"
}

# A data file of a hysteretic test, cycles of 400 samples, with as many
# samples as the awk variable `samples` says (long_cycles SAMPLES writes it).
long_cycles_program='BEGIN { pi = 3.14159265358979; print "time,step,temp,load,disp";
  for (i = 1; i <= samples; i++) {
    p = 2 * pi * (i - 0.6) / 400;
    printf "%.3f,%d,20.0,%.2f,%.3f\r\n", (i - 1) * 0.01, i, 52.3 * sin(p), 4.1 * sin(p - 0.35) } }'
long_cycles() {
  awk -v samples="$1" "$long_cycles_program"
}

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
  # one page left: the probe fits, the result of several pages does not;
  # once with no result file before the run, once beside an earlier result
  for previous in absent present; do
    umount "$work/disk" 2>/dev/null
    small_disk 256k
    long_cycles 1700 >"$work/disk/run.csv"  # a result of several pages
    data_hash=$(sha256sum <"$work/disk/run.csv")
    [ "$previous" = present ] && printf 'previous\r\n' >"$work/disk/run.pda"
    fill_disk_leaving 4096
    run_cli "$work/disk/run.csv"
    expect_write_failure_changed_nothing "$previous"
  done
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
  [ -e "$work/disk/run.pda" ] && fail "a result file appeared"
  umount "$work/ro"
  # an earlier result on the read-only disk
  printf 'previous\r\n' >"$work/disk/run.pda"
  mount --bind "$work/disk" "$work/ro" && mount -o remount,bind,ro "$work/ro"
  run_cli "$work/ro/run.csv"
  expect_eq "earlier result: message" "$message" "$work/ro/run.csv: ${A}75)"
  expect_eq "earlier result kept" "$(cat "$work/disk/run.pda")" $'previous\r'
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
  # an append-only file is refused before reading, too
  chattr +a "$work/disk/run.pda" 2>/dev/null || skip "this filesystem has no append-only flag"
  run_cli "$work/disk/run.csv"
  chattr -a "$work/disk/run.pda"
  expect_eq "append-only: message" "$message" "$work/disk/run.csv: ${A}70)"
  expect_eq "append-only: result path" "$(cat "$work/disk/run.pda")" $'previous\r'
  ;;
file-size-limit)
  small_disk 1m
  # 1 KiB: the probe fits, the result file does not; the tool must get an
  # error, not die of the file-size signal
  for previous in absent present; do
    rm -f "$work/disk/run.pda" "$work/status"
    [ "$previous" = present ] && printf 'previous\r\n' >"$work/disk/run.pda"
    (ulimit -f 1 && run_cli "$work/disk/run.csv" && echo "$status" >"$work/status")
    status=$(cat "$work/status" 2>/dev/null || echo killed)
    message=$(head -n 1 "$work/err")
    expect_write_failure_changed_nothing "$previous"
  done
  ;;
memory-limit)
  small_disk 256m
  # a data file of about 100 MB, more than the tool may have
  hundred_megabytes_of_samples >>"$work/disk/run.csv"
  data_hash=$(sha256sum <"$work/disk/run.csv")
  (ulimit -v 80000 && run_cli "$work/disk/run.csv" && echo "$status" >"$work/status")
  status=$(cat "$work/status" 2>/dev/null || echo killed)
  message=$(head -n 1 "$work/err")
  expect_eq "status" "$status" 1
  expect_eq "message" "$message" "$work/disk/run.csv: $OUT_OF_MEMORY"
  check_data_untouched
  [ -e "$work/disk/run.pda" ] && fail "a result file appeared"
  ;;
cgroup-memory-limit)
  # Under a cgroup's limit the system does not refuse memory: it kills the
  # process that touches too much of it, without a message (status 137).
  # The tool must see beforehand that the series do not fit and say so.
  limit=$((64 << 20))
  make_memory_cgroup "$limit" || skip "cannot make a cgroup with a memory limit here"
  small_disk 256m
  hundred_megabytes_of_samples >>"$work/disk/run.csv"
  data_hash=$(sha256sum <"$work/disk/run.csv")
  printf 'previous\r\n\0\377' >"$work/disk/run.pda"
  earlier_hash=$(sha256sum <"$work/disk/run.pda")
  in_cgroup "$cli" --skip-lines 1 "$work/disk/run.csv" >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -eq 125 ] && skip "cannot move a process into a cgroup here"
  [ "$status" -eq 137 ] && fail "killed by the system instead of refusing the file"
  expect_eq "status" "$status" 1
  expect_eq "message" "$(sed -n 1p "$work/err")" "$work/disk/run.csv: $OUT_OF_MEMORY"
  # the need is three doubles a sample, the unused sample 0 included: 24 x
  # 3,900,131 bytes; what is available lies below the limit
  detail=$(sed -n 2p "$work/err")
  prefix="$work/disk/run.csv:   (3900130 samples: needs about 93.6 MB, "
  [[ "$detail" == "$prefix"*" MB available)" ]] || fail "detail: $detail"
  available=${detail#"$prefix"}
  available=${available%" MB available)"}
  awk -v a="$available" -v l="$limit" 'BEGIN { exit !(a ~ /^[0-9]+\.[0-9]$/ && a * 1e6 <= l + 5e4) }' ||
    fail "available: $available MB, with a limit of $limit bytes"
  check_data_untouched
  expect_eq "earlier result kept" "$(sha256sum <"$work/disk/run.pda")" "$earlier_hash"
  expect_eq "leftovers" "$(leftovers)" 0

  # A file that fits is analysed as without the limit, though the cgroup is
  # charged with its page cache: written from inside the cgroup, and read
  # there once to count the lines before the series are allocated.
  mkdir "$work/fits"
  rm -f "$work/disk/run.csv"
  # 1,300,000 samples, 3,250 cycles of 400
  in_cgroup awk -v samples=1300000 "$long_cycles_program" >"$work/fits/run.csv"
  "$cli" --skip-lines 1 "$work/fits/run.csv" >/dev/null 2>"$work/err-free"
  expect_eq "fits, without the limit: status" "$?" 0
  tail -n +2 "$work/fits/run.pda" >"$work/free.pda"
  rm "$work/fits/run.pda"
  in_cgroup "$cli" --skip-lines 1 "$work/fits/run.csv" >/dev/null 2>"$work/err"
  expect_eq "fits: status" "$?" 0
  expect_eq "fits: messages" "$(head -c 400 "$work/err")" "$(head -c 400 "$work/err-free")"
  tail -n +2 "$work/fits/run.pda" | cmp -s - "$work/free.pda" ||
    fail "fits: not the result of the run without the limit"
  ;;
kill-points)
  command -v strace >/dev/null || skip "no strace on this machine"
  small_disk 1m
  # syscall:occurrence:what the result path must hold after the kill. The
  # probe writes one byte into an unnamed file; the result is written with
  # pwrite, flushed, linked under a temporary name, renamed over the path, and
  # the folder is flushed.
  for point in write:1:previous pwrite64:1:previous fsync:1:previous linkat:1:previous \
               renameat:1:previous fsync:2:complete; do
    IFS=: read -r syscall when held <<<"$point"
    for previous in present absent; do
      rm -f "$work/disk/run.pda"
      [ "$previous" = present ] && printf 'previous\r\n' >"$work/disk/run.pda"
      strace -f -o /dev/null -e trace="$syscall" -e inject="$syscall:signal=KILL:when=$when" \
        "$cli" --skip-lines 1 "$work/disk/run.csv" >/dev/null 2>&1
      status=$?
      expect_eq "$point $previous: killed" "$status" 137
      check_data_untouched
      if [ "$held" = complete ]; then
        is_complete_result "$work/disk/run.pda" || fail "$point $previous: not the complete result"
      elif [ "$previous" = present ]; then
        expect_eq "$point $previous: result path" "$(cat "$work/disk/run.pda")" $'previous\r'
      else
        [ -e "$work/disk/run.pda" ] && fail "$point $previous: a result file appeared"
      fi
      # an unnamed temporary file vanishes with the process; one killed
      # between naming and renaming is left until the next run removes it
      expected_leftovers=0
      [ "$syscall" = renameat ] && expected_leftovers=1
      expect_eq "$point $previous: leftovers after the kill" "$(leftovers)" "$expected_leftovers"
      run_cli "$work/disk/run.csv"
      expect_eq "$point $previous: next run" "$status" 0
      expect_eq "$point $previous: leftovers after the next run" "$(leftovers)" 0
    done
  done
  ;;
permissions)
  # what a user who is not the superuser set on an existing result file
  command -v setpriv >/dev/null || skip "no setpriv on this machine"
  nobody=65534
  chmod 755 "$work"
  mkdir "$work/lab"
  cp "$data_source" "$work/lab/run.csv"
  data_hash=$(sha256sum <"$work/lab/run.csv")
  as_user() {
    setpriv --reuid=$nobody --regid=$nobody --clear-groups \
      "$cli" --skip-lines 1 "$@" >"$work/out" 2>"$work/err"
    status=$?
    message=$(head -n 1 "$work/err")
  }

  # a write-protected result file is refused, as editors do
  chown $nobody:$nobody "$work/lab"
  printf 'previous\r\n' >"$work/lab/run.pda"
  chown $nobody:$nobody "$work/lab/run.pda"
  chmod 444 "$work/lab/run.pda"
  as_user "$work/lab/run.csv"
  expect_eq "write-protected: status" "$status" 1
  expect_eq "write-protected: message" "$message" "$work/lab/run.csv: ${A}70)"
  expect_eq "write-protected: kept" "$(cat "$work/lab/run.pda")" $'previous\r'
  expect_eq "write-protected: mode" "$(stat -c %a "$work/lab/run.pda")" 444

  # a result file the user may write, in a folder the user may not, is
  # written in place
  chown root:root "$work/lab"
  chmod 644 "$work/lab/run.pda"
  inode=$(stat -c %i "$work/lab/run.pda")
  as_user "$work/lab/run.csv"
  expect_eq "folder not writable: status" "$status" 0
  is_complete_result "$work/lab/run.pda" || fail "folder not writable: not the complete result"
  expect_eq "folder not writable: same file" "$(stat -c %i "$work/lab/run.pda")" "$inode"
  expect_eq "folder not writable: owner" "$(stat -c %u:%a "$work/lab/run.pda")" "$nobody:644"

  # a result file of another user that this user may write (by its group) is
  # written in place, so it keeps its owner
  chown root:root "$work/lab/run.pda"
  chmod 666 "$work/lab/run.pda"
  chown $nobody:$nobody "$work/lab"
  as_user "$work/lab/run.csv"
  expect_eq "another owner: status" "$status" 0
  expect_eq "another owner: owner" "$(stat -c %u:%a "$work/lab/run.pda")" "0:666"
  is_complete_result "$work/lab/run.pda" || fail "another owner: not the complete result"

  # a file to be written in place must be readable too: its previous content
  # is kept to put back if the writing fails
  chmod 622 "$work/lab/run.pda"
  printf 'previous\r\n' >"$work/lab/run.pda"
  as_user "$work/lab/run.csv"
  expect_eq "unreadable in place: message" "$message" "$work/lab/run.csv: ${A}70)"
  expect_eq "unreadable in place: kept" "$(cat "$work/lab/run.pda")" $'previous\r'

  # a missing result file in a folder the user may not write
  chown root:root "$work/lab"
  rm "$work/lab/run.pda"
  as_user "$work/lab/run.csv"
  expect_eq "no result, folder not writable: message" "$message" "$work/lab/run.csv: ${A}70)"
  [ -e "$work/lab/run.pda" ] && fail "no result, folder not writable: a file appeared"

  expect_eq "data file unchanged" "$(sha256sum <"$work/lab/run.csv")" "$data_hash"
  ;;
thread-limit)
  # The system gives no thread, or only the first two: the tool does the same
  # work on the threads it has, with the same results and no crash.
  command -v strace >/dev/null || skip "no strace on this machine"
  mkdir -p "$work/disk"
  # long enough to be read in many blocks: 500 cycles of 400 samples
  long_cycles 200000 >"$work/disk/run.csv"
  data_hash=$(sha256sum <"$work/disk/run.csv")
  # analyses with every table and the charts; keeps what it wrote in $work/$1
  analyse() {
    local name=$1
    shift
    rm -rf "$work/disk/charts" && mkdir "$work/disk/charts"
    "$@" "$cli" --skip-lines 1 --threads 4 --cycles --levels --charts "$work/disk/charts" \
      "$work/disk/run.csv" >"$work/out" 2>"$work/err"
    status=$?
    mkdir "$work/$name"
    cp "$work/out" "$work/disk/"run-*.csv "$work/disk/charts/"* "$work/$name/"
    tail -n +2 "$work/disk/run.pda" >"$work/$name/run.pda"
  }
  analyse with-threads
  expect_eq "with threads: status" "$status" 0
  for when in 1+ 3+; do
    analyse "threads-from-$when" strace -f -o /dev/null -e trace=clone3,clone \
      -e inject=clone3:error=EAGAIN:when=$when -e inject=clone:error=EAGAIN:when=$when
    expect_eq "threads refused from call $when: status" "$status" 0
    expect_eq "threads refused from call $when: message" "$(head -n 1 "$work/err")" ""
    diff -r "$work/with-threads" "$work/threads-from-$when" >/dev/null ||
      fail "threads refused from call $when: not what the run with threads wrote"
  done
  check_data_untouched
  ;;
*)
  echo "unknown case: $case_name" >&2
  exit 2
  ;;
esac
finish
