#!/usr/bin/env bash
# Builds the program as a web page into build/web/ and serves it on
# http://127.0.0.1:PORT/ (8000 unless --port N says otherwise).
# ./web.sh build only builds.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
port=8000
build_only=false
while [ $# -gt 0 ]; do
    case "$1" in
    build) build_only=true ;;
    --port) port=${2:-}; shift ;;
    --port=*) port=${1#--port=} ;;
    -h | --help)
        echo "usage: ./web.sh [build] [--port N]"
        exit 0
        ;;
    *)
        echo "web.sh: unknown argument '$1' (usage: ./web.sh [build] [--port N])" >&2
        exit 2
        ;;
    esac
    shift
done
if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
    echo "web.sh: --port takes a number from 1 to 65535" >&2
    exit 2
fi
source "$here/tools/setup.sh"
zk_install_missing emscripten node-acorn
zk_build_web
if $build_only; then
    exit 0
fi
exec node "$here/tools/web_serve.js" "$here/build/web" "$port"
