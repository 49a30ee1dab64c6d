#!/usr/bin/env bash
# Puts Debian's zlib source in build/fuzz-zlib/src (once), so that the fuzz
# build can compile the decompressor with the fuzzer's coverage. apt-get
# fetches it through the machine's own Debian mirrors, with deb-src twins of
# their entries in a private list, leaving the machine's apt state alone; apt
# checks the files against the signed index. Prints the folder.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dest="$here/build/fuzz-zlib"
if [ -f "$dest/src/inflate.c" ]; then
    echo "$dest/src"
    exit 0
fi
command -v dpkg-source >/dev/null || { echo "fuzz_zlib_source.sh: dpkg-source is needed (apt-get install dpkg-dev)" >&2; exit 1; }
work="$dest/apt"
rm -rf "$work"
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/parts"
: >"$work/sources.list"
if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb [^#]*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' >>"$work/sources.list" || true
fi
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && grep -q 'debian' "$f" || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$work/parts/$(basename "$f")"
done
opts=(-o Dir::Etc::SourceList="$work/sources.list" -o Dir::Etc::SourceParts="$work/parts"
    -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache" -o APT::Sandbox::User=root)
apt-get "${opts[@]}" -qq update >&2
# The newest version first; a mirror may lack the files of one (the
# security archive's sources), so the others are tried in turn.
for version in $(apt-cache "${opts[@]}" showsrc zlib | awk '/^Version:/ { print $2 }'); do
    (cd "$work" && apt-get "${opts[@]}" -qq source "zlib=$version" >&2 2>/dev/null) && break
done
unpacked=$(find "$work" -maxdepth 2 -name inflate.c -printf '%h\n' | head -1)
[ -n "$unpacked" ] || { echo "fuzz_zlib_source.sh: the zlib source did not unpack" >&2; exit 1; }
rm -rf "$dest/src"
mv "$unpacked" "$dest/src"
rm -rf "$work"
echo "$dest/src"
