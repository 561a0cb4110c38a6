#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/dependencies.sh

install_missing_packages
build_project build
ctest --test-dir build --output-on-failure -j "$(nproc)"
