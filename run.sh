#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program. Without a display
# it analyses the bundled example with the batch tool instead.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/dependencies.sh

install_missing_packages "${HYSTREL_BUILD_PACKAGES[@]}"
# The program and the batch tool only; ./test.sh turns the tests and the
# benchmark programs on again in the same tree.
build_project build -DHYSTREL_BUILD_GUI=ON -DHYSTREL_BUILD_TESTS=OFF -DHYSTREL_BUILD_BENCH=OFF

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/src/ui/hystrel ]; then
  exec build/src/ui/hystrel
fi

echo "No display: analysing the example with the batch tool."
build/src/cli/hystrel-cli --skip-lines 1 examples/specimen-A1.csv
echo
echo "Result file: examples/specimen-A1.pda"
echo "To use the window, run ./run.sh from a desktop session (or: xvfb-run ./run.sh)."
