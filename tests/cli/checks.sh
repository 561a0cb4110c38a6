# The checks that the batch tool's shell tests share; sourced, with $cli
# naming the tool. Each failed check is counted and the test goes on, so
# that one run shows every difference; finish_checks ends the test.

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_eq() { [ "$2" == "$3" ] || fail "$1: expected [$3], got [$2]"; }

# Runs the tool, keeping stdout, stderr and the exit status.
run() {
  "$cli" "$@" >out.txt 2>err.txt
  status=$?
  out=$(cat out.txt)
  err=$(cat err.txt)
}

# Ends the test: status 1 when a check failed.
finish_checks() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all checks passed"
}
