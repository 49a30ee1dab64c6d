#!/usr/bin/env bash
# Builds the program and every test (release) and runs all tests through ctest.
# Usage: ./test.sh [preset]   (release by default; debug and asan also work)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
preset=${1:-release}
source "$here/tools/setup.sh"
zk_install_missing xvfb xdotool emscripten node-acorn chromium
zk_build "$preset"
cd "$here"
ctest --preset "$preset" -j "$(nproc)"
