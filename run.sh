#!/usr/bin/env bash
# Builds the program (release) and starts it on the sample templates.
# Extra arguments are passed to the program, e.g. ./run.sh --display=ega
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/tools/setup.sh"
zk_install_missing
zk_build release zonkle >&2
cd "$here/templates"
exec "$here/build/release/zonkle" "$@"
