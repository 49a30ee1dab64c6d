#!/usr/bin/env bash
# Builds the program and every test (release) and runs all tests through ctest.
# Usage: ./test.sh [preset]   (release by default; debug and asan also work)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
preset=${1:-release}
source "$here/tools/setup.sh"
# The window checks need a virtual X server and its keyboard layouts; the
# install and package checks need the validators a distribution uses; the
# page tests need emscripten and the three engines (Chromium, Firefox ESR,
# WebKit); the code page checks use Debian's console fonts; the speech checks
# start speech-dispatcher and a D-Bus daemon; the language checks make their
# locales from Debian's locale sources, and the printing checks run CUPS's lp.
zk_install_missing xvfb xdotool x11-xkb-utils desktop-file-utils appstream groff-base man-db mandoc help2man dpkg-dev lintian \
    console-setup-linux speech-dispatcher dbus-daemon locales cups-client \
    emscripten node-acorn chromium firefox-esr webkit2gtk-driver
zk_build "$preset"
# The page is built before the tests run, so its compiler does not compete
# with them for the cores.
zk_build_web >/dev/null
cd "$here"
ctest --preset "$preset" -j "$(nproc)"
