#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/dependencies.sh

install_missing_packages
build_project build
ctest --test-dir build --output-on-failure -j "$(nproc)"

# The same tests under the sanitizers (the fault tests limit memory and kill
# processes, which the sanitizers' bookkeeping does not survive).
build_project build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHYSTREL_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$sanitizer_flags" -DCMAKE_EXE_LINKER_FLAGS="$sanitizer_flags"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)" -E '^faults\.'

