#!/usr/bin/env bash
# A browser test: builds the page, installs puppeteer-core (as
# package-lock.json has it, into build/web-test/) and runs the test file
# given (page_test.js when none) against the native program given. Status 77
# when no Chromium can be had.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
exe=$1
test=${2:-page_test.js}
source "$root/tools/setup.sh"
zk_install_missing emscripten node-acorn chromium || true
if ! command -v chromium >/dev/null && [ -z "${ZONKLE_CHROMIUM:-}" ]; then
    echo "no chromium on PATH and it could not be installed" >&2
    exit 77
fi
zk_build_web >/dev/null
modules=$(zk_web_node_modules)
cd "$here"
NODE_PATH="$modules" exec node "$test" "$root" "$exe"
