#!/usr/bin/env bash
# Builds the program as a web page into build/web/ and serves it on
# http://127.0.0.1:8000/ (./web.sh build only builds).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/tools/setup.sh"
zk_install_missing emscripten node-acorn
zk_build_web
if [ "${1:-}" = "build" ]; then
    exit 0
fi
echo "Zonkle Memo: http://127.0.0.1:8000/ (Ctrl+C stops the server)"
exec python3 -m http.server 8000 --bind 127.0.0.1 --directory "$here/build/web"
