#!/usr/bin/env bash
# Builds the .deb with CPack and checks it: its control data (dependencies
# worked out from the linked libraries, the recommended spooler), its contents, and
# lintian (no errors or warnings).
# Usage: package_check.sh BUILD_DIR
set -euo pipefail
build=$1
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.txt" 2>&1 ||
    { cat "$work/cpack.txt"; fail "cpack"; }
deb=$(echo "$work"/zonkle_*.deb)
[ -f "$deb" ] || fail "no .deb made"

info=$(dpkg-deb --info "$deb")
for field in "Package: zonkle" "Version: 1.0" "Depends: .*libc6" "Depends: .*libsdl2-2.0-0" \
    "Depends: .*libpng16-16" "Recommends: cups-client" "Suggests: console-setup-linux" \
    "Maintainer: " "Section: games" "Description: make funny office memos"; do
    grep -q "^ $field" <<<"$info" || fail "control data lacks $field"
done
# No web address is invented: Homepage only when the build names one.
if ! grep -q '^ZONKLE_HOMEPAGE:STRING=.' "$build/CMakeCache.txt"; then
    ! grep -q '^ Homepage:' <<<"$info" || fail "a Homepage without ZONKLE_HOMEPAGE"
fi
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for f in ./usr/games/zonkle ./usr/share/applications/zonkle.desktop \
    ./usr/share/man/man6/zonkle.6.gz ./usr/share/metainfo/net.zonklememo.zonkle.metainfo.xml \
    ./usr/share/doc/zonkle/copyright ./usr/share/doc/zonkle/changelog.gz \
    ./usr/share/doc/zonkle/README.md ./usr/share/doc/zonkle/templates.md \
    ./usr/share/zonkle/templates/party.zk \
    ./usr/share/zonkle/templates/ru/samovar.zk \
    ./usr/share/zonkle/templates/Larrow.CUR ./usr/share/icons/hicolor/256x256/apps/zonkle.png \
    ./usr/share/icons/hicolor/scalable/apps/zonkle.svg ./usr/share/doc/zonkle/zonkle.conf.example \
    ./usr/share/locale/ru/LC_MESSAGES/zonkle.mo ./usr/share/doc/zonkle/zonkle-memo.png; do
    grep -qx -- "$f" <<<"$contents" || fail "the package lacks $f"
done

lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || status=$?
grep -v "running with root privileges" "$work/lintian.txt" || true
if grep -q "^[EW]: " "$work/lintian.txt" || [ "${status:-0}" -ne 0 ]; then
    fail "lintian reports errors or warnings"
fi
# The system's caches are the system's: the package carries none.
! grep -q -- '/mime/mime.cache$\|/applications/mimeinfo.cache$' <<<"$contents" ||
    fail "the package carries a MIME or desktop cache"
echo "package check passed"
