#!/usr/bin/env bash
# Makes the message template po/zonkle.pot anew from the sources (the C++
# texts marked with tr, screen_text and N_, the page's marked with zkText and
# N_, and the desktop entry) and merges
# it into every po/LANG.po, so new texts show there untranslated.
# Usage: po/update.sh          update zonkle.pot and every LANG.po
#        po/update.sh --pot OUT  only write the template to OUT
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
pot=po/zonkle.pot
[ "${1:-}" = "--pot" ] && pot=$2

# File names only, without line numbers, so that a text moving within its
# file leaves the template as it is.
mapfile -t sources < <(find main app vx pc host gfx -name '*.cpp' -o -name '*.h' | LC_ALL=C sort)
xgettext --from-code=UTF-8 --language=C++ --keyword=tr --keyword=screen_text --keyword=N_ \
    --keyword=trn:1,2 --keyword=Plural:2,3 \
    --add-comments=TRANSLATORS: --add-location=file --package-name="Zonkle Memo" \
    --msgid-bugs-address=memo@zonklememo.net --sort-by-file -o "$pot.tmp" "${sources[@]}"
sed -i 's/charset=CHARSET/charset=UTF-8/' "$pot.tmp"
mapfile -t page < <(find web -name '*.js' | LC_ALL=C sort)
xgettext --from-code=UTF-8 --language=JavaScript --keyword=zkText --keyword=N_ \
    --add-location=file --join-existing --sort-by-file --package-name="Zonkle Memo" \
    --msgid-bugs-address=memo@zonklememo.net -o "$pot.tmp" "${page[@]}"
xgettext --language=Desktop --add-location=file --join-existing --sort-by-file \
    --package-name="Zonkle Memo" --msgid-bugs-address=memo@zonklememo.net -o "$pot.tmp" \
    dist/zonkle.desktop
sed -i -e 's/^# SOME DESCRIPTIVE TITLE\./# The messages of Zonkle Memo./' \
    -e "s/^# Copyright (C) YEAR THE PACKAGE'S COPYRIGHT HOLDER/# Copyright (C) 2026 The Zonkle Memo developers/" \
    -e 's/^# This file is distributed under the same license as the PACKAGE package\./# This file is distributed under the same licence as Zonkle Memo (MIT)./' \
    "$pot.tmp"
# The creation date changes at every run; it is kept when nothing else did.
if [ -f "$pot" ] && diff -q <(grep -v '^"POT-Creation-Date:' "$pot") \
    <(grep -v '^"POT-Creation-Date:' "$pot.tmp") >/dev/null; then
    rm "$pot.tmp"
else
    mv "$pot.tmp" "$pot"
fi
[ "${1:-}" = "--pot" ] && exit 0
for po in po/*.po; do
    msgmerge --quiet --update --backup=none --add-location=file --sort-by-file "$po" "$pot"
done
