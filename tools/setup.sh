#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing) and
# configures and builds one preset. Sourced by run.sh and test.sh.
set -euo pipefail

zk_packages=(build-essential cmake pkg-config libsdl2-dev libdbus-1-dev libpng-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev gettext)

zk_install_missing() {
    local missing=()
    for p in "${zk_packages[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}" >&2
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

# zk_build PRESET [TARGET...]: configures once, then builds (everything, or
# only the targets given).
zk_build() {
    local preset=$1
    shift
    local root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    cd "$root"
    if [ ! -f "build/$preset/CMakeCache.txt" ]; then
        cmake --preset "$preset" >/dev/null
    fi
    local targets=()
    for t in "$@"; do targets+=(--target "$t"); done
    cmake --build --preset "$preset" -j "$(nproc)" "${targets[@]}"
}

# zk_build_web: the page (emscripten, from Debian) into build/web/, built in
# build/web-cmake, its scripts minified (esbuild) and every file compressed
# beside itself (zopfli, brotli). emcc's JavaScript optimiser finds Debian's
# node modules (node-acorn) through NODE_PATH.
zk_build_web() {
    local root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    zk_install_missing esbuild zopfli brotli
    export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
    if [ ! -f "$root/build/web-cmake/CMakeCache.txt" ]; then
        emcmake cmake -S "$root" -B "$root/build/web-cmake" -DCMAKE_BUILD_TYPE=Release \
            -DZK_TESTS=OFF -DZK_BENCH=OFF >/dev/null
    fi
    cmake --build "$root/build/web-cmake" -j "$(nproc)"
}

# zk_web_node_modules: puppeteer-core for the page test and the page figures,
# as tests/web/package-lock.json has it, in build/web-test/node_modules
# (printed).
zk_web_node_modules() {
    local root modules
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    modules="$root/build/web-test"
    if ! cmp -s "$root/tests/web/package-lock.json" "$modules/package-lock.json" ||
        [ ! -d "$modules/node_modules/puppeteer-core" ]; then
        mkdir -p "$modules"
        cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$modules/"
        (cd "$modules" && npm ci --no-audit --no-fund --silent) >&2
    fi
    echo "$modules/node_modules"
}
