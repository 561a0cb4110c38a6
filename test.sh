#!/usr/bin/env bash
# Installs what is missing, checks the code format, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/dependencies.sh

install_missing_packages "${HYSTREL_BUILD_PACKAGES[@]}" "${HYSTREL_TEST_PACKAGES[@]}"

# First, as it takes seconds and the builds take minutes.
scripts/check_format.sh

# Every target, whatever an earlier configure (./run.sh's, say) left in the
# cache; a tree without tests is an error, not a pass.
all_targets=(-DHYSTREL_BUILD_GUI=ON -DHYSTREL_BUILD_TESTS=ON -DHYSTREL_BUILD_BENCH=ON)
build_project build "${all_targets[@]}"
ctest --test-dir build --output-on-failure --no-tests=error -j "$(nproc)"

# The same tests under the sanitizers (the fault tests limit memory and kill
# processes, which the sanitizers' bookkeeping does not survive; the install
# test checks what is installed, which the first build has done; the fuzz
# regressions have their own sanitized build, which the first run has run).
build_project build-sanitize "${all_targets[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$sanitizer_flags" -DCMAKE_EXE_LINKER_FLAGS="$sanitizer_flags"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j "$(nproc)" \
  -E '^(faults|install|fuzz)\.'
