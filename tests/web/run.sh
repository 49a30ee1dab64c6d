#!/usr/bin/env bash
# A browser test: builds the page, installs puppeteer-core (as
# package-lock.json has it, into build/web-test/) and runs the test file
# given (page_test.js when none) against the native program given, in the
# engine ZONKLE_ENGINE names (chromium, firefox or webkit; chromium when
# unset). An engine that ZONKLE_SKIP_ENGINES names (separated by spaces or
# commas) is skipped with status 77 and a line saying so; one that is
# missing or does not start fails the test with its reason.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
exe=$1
test=${2:-page_test.js}
engine=${ZONKLE_ENGINE:-chromium}
export ZONKLE_ENGINE=$engine
skips=${ZONKLE_SKIP_ENGINES:-}
for skip in ${skips//,/ }; do
    if [ "$skip" = "$engine" ]; then
        echo "skipped: ZONKLE_SKIP_ENGINES names $engine"
        exit 77
    fi
done
source "$root/tools/setup.sh"
case $engine in
chromium) package=chromium command=${ZONKLE_CHROMIUM:-chromium} ;;
firefox) package=firefox-esr command=${ZONKLE_FIREFOX:-firefox-esr} ;;
webkit) package=webkit2gtk-driver command=WebKitWebDriver ;;
*)
    echo "FAIL: no engine \"$engine\" (chromium, firefox or webkit)"
    exit 1
    ;;
esac
zk_install_missing emscripten node-acorn "$package" || true
if ! command -v "$command" >/dev/null; then
    echo "FAIL: $engine: no $command on PATH, and $package could not be installed"
    exit 1
fi
zk_build_web >/dev/null
modules=$(zk_web_node_modules)
cd "$here"
if [ "$engine" = webkit ]; then
    # MiniBrowser needs an X display even when nothing looks at it.
    source "$root/tests/host/xvfb.sh"
    xdir=$(mktemp -d)
    trap 'kill "$xvfb_pid" 2>/dev/null; rm -rf "$xdir"' EXIT
    zk_xvfb_start "$xdir" 1600x1200x24 || { echo "FAIL: webkit: no X display for MiniBrowser"; exit 1; }
    NODE_PATH="$modules" node "$test" "$root" "$exe"
    exit
fi
NODE_PATH="$modules" exec node "$test" "$root" "$exe"
