#!/usr/bin/env bash
# Builds the page and prints its figures (tools/web_figures.js).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tools/setup.sh"
zk_install_missing emscripten node-acorn chromium
zk_build_web >/dev/null
# The one-file reference page the first frame is measured against.
cmake --build "$here/build/web-cmake" --target zonkle_reference -j "$(nproc)" >/dev/null
modules=$(zk_web_node_modules)
NODE_PATH="$modules" exec node "$here/tools/web_figures.js"
