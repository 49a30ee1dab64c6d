#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a user gets: every
# file in its place, the desktop entry, AppStream data and manual page
# passing their validators, and the installed program finding its samples
# when started as the desktop entry's Exec line starts it.
# Usage: install_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
for tool in desktop-file-validate appstreamcli groff man mandoc help2man; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

files=(bin/zonkle share/applications/zonkle.desktop share/man/man6/zonkle.6
       share/metainfo/net.zonklememo.zonkle.metainfo.xml share/mime/packages/zonkle.xml
       share/doc/zonkle/README.md share/doc/zonkle/memo.md share/doc/zonkle/templates.md
       share/doc/zonkle/copyright
       share/doc/zonkle/LICENSE share/doc/zonkle/zonkle.conf.example
       share/icons/hicolor/scalable/apps/zonkle.svg share/doc/zonkle/zonkle-memo.png)
for f in "${files[@]}"; do
    [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/zonkle" ] || fail "bin/zonkle is not executable"
for sample in "$src"/templates/*.zk "$src"/templates/*.CUR "$src"/templates/*/*.zk; do
    name=${sample#"$src/templates/"}
    cmp -s "$sample" "$prefix/share/zonkle/templates/$name" ||
        fail "sample $name is not installed as it is"
done
# An icon for every size, a PNG of that size (width and height in the header).
for n in 16 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${n}x${n}/apps/zonkle.png"
    [ -f "$icon" ] || fail "no ${n}x${n} icon"
    header=$(od -An -tx1 -j12 -N12 "$icon" | tr -d ' \n')
    want=$(printf '49484452%08x%08x' "$n" "$n")
    [ "$header" = "$want" ] || fail "${n}x${n} icon: header $header"
done

# The licence: MIT, and the copyright file in Debian's machine-readable form.
cmp -s "$src/LICENSE" "$prefix/share/doc/zonkle/LICENSE" || fail "LICENSE is not installed as it is"
head -1 "$src/LICENSE" | grep -qx 'MIT License' || fail "LICENSE is not the MIT licence"
grep -q '^Copyright (c) 2026 The Zonkle Memo developers$' "$src/LICENSE" || fail "LICENSE: copyright line"
head -1 "$prefix/share/doc/zonkle/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright is not in the machine-readable format"
grep -qx 'License: MIT' "$prefix/share/doc/zonkle/copyright" || fail "copyright names no MIT licence"
grep -q '<project_license>MIT</project_license>' \
    "$prefix/share/metainfo/net.zonklememo.zonkle.metainfo.xml" || fail "AppStream project_license"
grep -q '<metadata_license>CC0-1.0</metadata_license>' \
    "$prefix/share/metainfo/net.zonklememo.zonkle.metainfo.xml" || fail "AppStream metadata_license"
head -c 200 "$prefix/share/icons/hicolor/scalable/apps/zonkle.svg" | grep -q '<svg ' ||
    fail "the scalable icon is not an SVG"
if command -v xmllint >/dev/null; then
    xmllint --noout "$prefix/share/icons/hicolor/scalable/apps/zonkle.svg" || fail "the SVG icon is not well-formed"
fi
# The user's own prefix: the install made the MIME cache, so .zk is a memo.
if command -v update-mime-database >/dev/null; then
    [ -f "$prefix/share/mime/mime.cache" ] || fail "no MIME cache made in the prefix"
    grep -q 'x-zonkle-memo' "$prefix/share/mime/globs2" || fail "the MIME cache lacks *.zk"
fi
if command -v update-desktop-database >/dev/null; then
    grep -q 'text/x-zonkle-memo=zonkle.desktop' "$prefix/share/applications/mimeinfo.cache" ||
        fail "the desktop database does not open .zk with Zonkle Memo"
fi
# A staged install (as a package is made) leaves the caches to the system.
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
[ ! -e "$work/stage/usr/share/mime/mime.cache" ] || fail "a staged install made a MIME cache"

out=$(desktop-file-validate "$prefix/share/applications/zonkle.desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qx 'Exec=zonkle --user-templates %f' \
    "$prefix/share/applications/zonkle.desktop" || fail "the desktop entry's Exec line"
appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/net.zonklememo.zonkle.metainfo.xml" \
    >"$work/as.txt" 2>&1 || { cat "$work/as.txt"; fail "appstreamcli validate"; }
warnings=$(groff -ww -z -man "$prefix/share/man/man6/zonkle.6" 2>&1)
[ -z "$warnings" ] || fail "groff: $warnings"
warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/zonkle.6" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man: $warnings"
warnings=$(mandoc -Tlint "$prefix/share/man/man6/zonkle.6" 2>&1) || true
[ -z "$warnings" ] || fail "mandoc: $warnings"
# The help and --version in the GNU form: help2man makes a manual page of
# them with a synopsis.
help2man -N "$prefix/bin/zonkle" >"$work/help2man.6" 2>"$work/help2man.txt" ||
    fail "help2man: $(cat "$work/help2man.txt")"
grep -qx '.SH SYNOPSIS' "$work/help2man.6" || fail "help2man finds no synopsis"
grep -q 'Make funny office memos' "$work/help2man.6" && grep -q 'Copyright' "$work/help2man.6" ||
    fail "help2man finds no description or copyright"

# The catalogues are installed, and the installed program finds them.
for lang in de el es fr pl ru; do
    [ -f "$prefix/share/locale/$lang/LC_MESSAGES/zonkle.mo" ] || fail "no $lang catalogue installed"
done
err=$(env -i PATH=/usr/bin:/bin LANG=C.UTF-8 LANGUAGE=de "$prefix/bin/zonkle" --x 2>&1) || true
[ "$err" = "zonkle: unbekannter Schalter '--x'; siehe zonkle --help" ] ||
    fail "the installed program does not speak German: $err"
grep -q '^GenericName\[de\]=' "$prefix/share/applications/zonkle.desktop" ||
    fail "the installed desktop entry is not translated"

[ "$("$prefix/bin/zonkle" --version | head -1)" = "zonkle 1.0" ] || fail "--version"

# The Exec line, its %f a file opened from a file manager: a path with a
# space, non-ASCII letters and shell syntax. The device switches come from
# METAPARM, as the Exec line has none.
docs="$work/My Memos \$(touch pwned) ünï"
mkdir -p "$docs"
printf 'Memo for the //noun//.\n' >"$docs/Quarterly Review.zk"
printf 'key Enter\ntype ACME\nkey Enter\ntype board\nkey Enter\nkey p\nkey Enter\nkey Enter\nkey x\nkey Enter\n' \
    >"$work/script.txt"
# The line's program is the installed one.
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/zonkle.desktop")
read -r -a words <<<"$exec_line"
args=()
for w in "${words[@]:1}"; do
    if [ "$w" = "%f" ]; then args+=("$docs/Quarterly Review.zk"); else args+=("$w"); fi
done
home="$work/home"
mkdir -p "$home"
(cd "$home" && env -i PATH=/usr/bin:/bin HOME="$home" ZONKLE_TIME=1000 \
    ZONKLE_PRINTER="$work/out.prn" METAPARM="--video=headless --input=script:$work/script.txt" \
    "$prefix/bin/${words[0]}" "${args[@]}") || fail "the Exec line with a file: status $?"
grep -q "Memo for the board." "$work/out.prn" || fail "the file opened was not printed"
[ ! -e "$home/.local" ] || fail "a file opened from the desktop made the user's templates folder"
[ ! -e "$docs/pwned" ] && [ ! -e "$home/pwned" ] || fail "a path went through a shell"

# The Exec line from the menu (no file) under a Russian locale: the user's
# folder gets the installed samples and the Russian ones beside them, and
# the program works in code page 866 (or says which font it lacks).
printf 'key Enter\nkey x\nkey Enter\n' >"$work/exit.txt"
(cd "$home" && env -i PATH=/usr/bin:/bin HOME="$home" ZONKLE_TIME=1000 \
    LANG=ru_RU.UTF-8 METAPARM="--video=headless --input=script:$work/exit.txt" \
    "$prefix/bin/${words[0]}" --user-templates 2>"$work/menu-err.txt") ||
    fail "the Exec line from the menu: status $?"
if [ -f /usr/share/consolefonts/CyrSlav-VGA16.psf.gz ]; then
    [ ! -s "$work/menu-err.txt" ] || fail "the menu start: $(cat "$work/menu-err.txt")"
else
    grep -q "code page 866 needs a console font" "$work/menu-err.txt" || fail "no word of the font"
fi
for sample in "$src"/templates/*.zk "$src"/templates/ru/*.zk; do
    cmp -s "$sample" "$home/.local/share/zonkle/templates/$(basename "$sample")" ||
        fail "the user's templates folder lacks $(basename "$sample")"
done
[ ! -e "$home/.local/share/zonkle/templates/kaffee.zk" ] || fail "samples of another language were copied"

# The entry's action "Open my templates folder": its Exec line makes the
# user's folder with the samples and hands that folder to xdg-open (here a
# stand-in that notes its arguments).
action=$(sed -n '/^\[Desktop Action open-templates\]/,/^\[/p' "$prefix/share/applications/zonkle.desktop")
grep -qx 'Name=Open my templates folder' <<<"$action" || fail "no action Open my templates folder"
action_exec=$(sed -n 's/^Exec=//p' <<<"$action")
[ "$action_exec" = "zonkle --open-templates" ] || fail "the action's Exec line: $action_exec"
mkdir -p "$work/bin" "$work/home2"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/opened.txt"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
(cd "$work/home2" && env -i PATH="$work/bin:/usr/bin:/bin" HOME="$work/home2" \
    "$prefix/bin/zonkle" --open-templates) || fail "the action: status $?"
[ "$(cat "$work/opened.txt")" = "$work/home2/.local/share/zonkle/templates" ] ||
    fail "the action opened: $(cat "$work/opened.txt")"
[ -f "$work/home2/.local/share/zonkle/templates/party.zk" ] || fail "the action's folder has no samples"
echo "install check passed"
