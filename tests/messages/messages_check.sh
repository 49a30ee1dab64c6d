#!/usr/bin/env bash
# The program's own words in the user's language: the catalogues against the
# sources, the help and error lines under each language's locale against its
# catalogue, the English fallbacks, and the memo's road under other locales.
# The locales are made with localedef in a folder of the check's own
# (LOCPATH); without localedef or the locale sources it is skipped (77).
# Usage: messages_check.sh ZONKLE_EXE SOURCE_DIR BUILD_DIR catalogues|languages|road
set -euo pipefail
exe=$1
src=$2
build=$3
part=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
languages=(de fr es pl ru el)
declare -A locale_of=([de]=de_DE [fr]=fr_FR [es]=es_ES [pl]=pl_PL [ru]=ru_RU [el]=el_GR)

# The text of a catalogue's msgid with its %s filled: catalogue LANG MSGID ARG...
catalogue() {
    local lang=$1
    shift
    perl "$here/catalogue.pl" "$src/po/$lang.po" fill "$@"
}

# make_locales LANG...: LANG's UTF-8 locales in $work/locales, as LOCPATH.
make_locales() {
    command -v localedef >/dev/null || { echo "skipped: localedef is not installed"; exit 77; }
    local l pids=()
    for l in "$@"; do
        [ -f "/usr/share/i18n/locales/${locale_of[$l]}" ] ||
            { echo "skipped: no locale source for ${locale_of[$l]} (package locales)"; exit 77; }
        localedef -c -i "${locale_of[$l]}" -f UTF-8 "$work/locales/${locale_of[$l]}.UTF-8" \
            >/dev/null 2>&1 &
        pids+=($!)
    done
    for l in "${pids[@]}"; do wait "$l" || true; done
    for l in "$@"; do
        [ -d "$work/locales/${locale_of[$l]}.UTF-8" ] || fail "localedef made no ${locale_of[$l]}.UTF-8"
    done
}

# zk EXE VAR=VALUE... -- ARG...: the program with only the environment given;
# stdout to out.txt, stderr to err.txt, the status in $status.
zk() {
    local program=$1 vars=()
    shift
    while [ "$1" != "--" ]; do vars+=("$1"); shift; done
    shift
    status=0
    (cd "$work/run" && env -i PATH=/usr/bin:/bin HOME="$work/home" LOCPATH="$work/locales" \
        "${vars[@]}" "$program" "$@" >"$work/out.txt" 2>"$work/err.txt") || status=$?
}
mkdir -p "$work/run" "$work/home" "$work/locales"
printf 'key Enter\nkey x\nkey Enter\n' >"$work/exit.txt"
headless=(--video=headless "--input=script:$work/exit.txt")

case $part in
catalogues)
    for tool in xgettext msgfmt msgcmp msgcat; do
        command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
    done
    [ "$(cat "$src/po/LINGUAS")" = "de el es fr pl ru" ] || fail "po/LINGUAS: $(cat "$src/po/LINGUAS")"
    grep -qxF 'const ZK_PAGE_LANGUAGES = ["de", "el", "es", "fr", "pl", "ru"];' "$src/web/i18n.js" ||
        fail "web/i18n.js does not list the languages of po/LINGUAS"
    # The page's marked texts are in the template (web/i18n.js names them).
    msgcat --no-wrap -o "$work/unwrapped.pot" "$src/po/zonkle.pot"
    { grep -o 'data-i18n[^>]*>[^<]*<' "$src/web/index.html" | sed 's/.*>\(.*\)</\1/'
      grep -o 'aria-label="[^"]*"[^>]*data-i18n-label' "$src/web/index.html" | sed 's/aria-label="\([^"]*\)".*/\1/'
    } | while IFS= read -r text; do
        [ -z "$text" ] || grep -qxF "msgid \"$text\"" "$work/unwrapped.pot" ||
            fail "the page's \"$text\" is not in po/zonkle.pot (name it in web/i18n.js)"
    done
    # The template holds every text the sources mark, as xgettext finds them now.
    "$src/po/update.sh" --pot "$work/zonkle.pot"
    diff <(grep -v '^"POT-Creation-Date:' "$src/po/zonkle.pot") \
        <(grep -v '^"POT-Creation-Date:' "$work/zonkle.pot") ||
        fail "po/zonkle.pot is not what the sources give: run po/update.sh"
    for l in "${languages[@]}"; do
        po="$src/po/$l.po"
        stats=$(msgfmt -c --statistics -o /dev/null "$po" 2>&1) || fail "msgfmt -c $l.po: $stats"
        [[ $stats =~ ^[0-9]+\ translated\ messages\.$ ]] || fail "$l.po is not complete: $stats"
        msgcmp "$po" "$work/zonkle.pot" || fail "$l.po lacks texts of the template"
        ! grep -q '^#~' "$po" || fail "$l.po keeps texts the sources no longer have"
        # The desktop entry carries the catalogue's words.
        for key in "GenericName=Office Memo Maker" \
            "Comment=Make funny office memos from templates and print them" \
            "Keywords=memo;office;template;print;joke;"; do
            want="${key%%=*}[$l]=$(catalogue "$l" "${key#*=}")"
            grep -qxF "$want" "$build/dist/zonkle.desktop" || fail "the desktop entry lacks $want"
        done
    done
    ;;
languages)
    make_locales "${languages[@]}"
    zk "$exe" -- --help
    english=$(cat "$work/out.txt")
    [[ $english == "Usage: zonkle [SWITCH]... [--] [DIR | FILE.zk]"* ]] || fail "the English help: $english"
    # C is English whatever LANGUAGE says.
    zk "$exe" LANG=C LANGUAGE=de -- --help
    [ "$(cat "$work/out.txt")" = "$english" ] || fail "LANG=C with LANGUAGE=de is not English"
    mkdir -p "$work/config/zonkle"
    printf '# mine\ncolour = red\n' >"$work/config/zonkle/zonkle.conf"
    for l in "${languages[@]}"; do
        lang="LANG=${locale_of[$l]}.UTF-8"
        zk "$exe" "$lang" -- --help
        want=$(printf '%s\n' "$english" | perl "$here/catalogue.pl" "$src/po/$l.po" translate)
        [ "$(cat "$work/out.txt")" = "$want" ] || { diff <(echo "$want") "$work/out.txt" >&2; fail "$l: the help"; }
        [ "$want" != "$english" ] || fail "$l: the help is English"

        zk "$exe" "$lang" -- --x
        want="$(catalogue "$l" "zonkle: %s; see zonkle --help" "$(catalogue "$l" "unknown switch '%s'" --x)")"
        [ "$(cat "$work/err.txt")" = "$want" ] && [ "$status" = 2 ] || fail "$l: $(cat "$work/err.txt")"

        zk "$exe" "$lang" -- one two
        want="$(catalogue "$l" "zonkle: %s" "$(catalogue "$l" "more than one folder or file: '%s' and '%s'" one two)")"
        [ "$(head -1 "$work/err.txt")" = "$want" ] && [ "$status" = 2 ] || fail "$l: $(head -1 "$work/err.txt")"

        zk "$exe" "$lang" "XDG_CONFIG_HOME=$work/config" -- "${headless[@]}"
        conf="$work/config/zonkle/zonkle.conf"
        want="$(catalogue "$l" "zonkle: %s:%s: %s" "$conf" 2 "$(catalogue "$l" "unknown key '%s'" colour)")"
        [ "$(cat "$work/err.txt")" = "$want" ] && [ "$status" = 0 ] || fail "$l: $(cat "$work/err.txt")"
    done

    # Languages without a catalogue, and catalogues missing or broken, give
    # English without a word.
    zk "$exe" LANG=de_DE.UTF-8 LANGUAGE=tlh:xx_YY -- --help
    [ "$(cat "$work/out.txt")" = "$english" ] && [ ! -s "$work/err.txt" ] || fail "LANGUAGE=tlh:xx_YY"
    for kind in missing broken odd; do
        mkdir -p "$work/$kind/bin" "$work/$kind/share/locale/de/LC_MESSAGES"
        cp "$exe" "$work/$kind/bin/zonkle"
    done
    head -c 4096 /dev/urandom >"$work/broken/share/locale/de/LC_MESSAGES/zonkle.mo"
    for kind in missing broken; do
        zk "$work/$kind/bin/zonkle" LANG=de_DE.UTF-8 -- --help
        [ "$(cat "$work/out.txt")" = "$english" ] && [ ! -s "$work/err.txt" ] || fail "a $kind catalogue"
        zk "$work/$kind/bin/zonkle" LANG=de_DE.UTF-8 -- --x
        [ "$(cat "$work/err.txt")" = "zonkle: unknown switch '--x'; see zonkle --help" ] ||
            fail "a $kind catalogue: $(cat "$work/err.txt")"
    done
    # A translation is never a format: a stray "%", a "%s" in a text that has
    # no argument, and other directives stay as they are; an argument's "%s"
    # is not filled.
    cat >"$work/odd.po" <<'PO'
msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"

msgid "unknown switch '%s'"
msgstr "100% sicher: %n%d '%s' %s %"

msgid "an empty folder or file name"
msgstr "leer: %s %n %"
PO
    msgfmt -o "$work/odd/share/locale/de/LC_MESSAGES/zonkle.mo" "$work/odd.po"
    zk "$work/odd/bin/zonkle" LANG=de_DE.UTF-8 -- --%s
    [ "$(cat "$work/err.txt")" = "zonkle: 100% sicher: %n%d '--%s' %s %; see zonkle --help" ] ||
        fail "a stray %: $(cat "$work/err.txt")"
    zk "$work/odd/bin/zonkle" LANG=de_DE.UTF-8 -- ""
    [ "$(head -1 "$work/err.txt")" = "zonkle: leer: %s %n %" ] && [ "$status" = 2 ] ||
        fail "a %s without argument: $(head -1 "$work/err.txt")"

    # On the program's screen a translation shows only in a code page that
    # holds its letters: with no lp, Print saves the memo and says where.
    if [ -f /usr/share/consolefonts/CyrSlav-VGA16.psf.gz ]; then
        cp "$src/tests/app/data/main-road/memo.zk" "$work/run/"
        sed 's/^key x$/key Enter\nkey x/' "$src/tests/app/data/main-road/script.txt" >"$work/print.txt"
        mkdir -p "$work/nolp"
        for page in 866 437; do
            rm -f "$work/speech.txt"
            zk "$exe" LANG=ru_RU.UTF-8 ZONKLE_CODEPAGE=$page PATH="$work/nolp" \
                "XDG_DOCUMENTS_DIR=$work/home/Documents" "ZONKLE_SPEECH_LOG=$work/speech.txt" \
                -- --video=headless "--input=script:$work/print.txt"
            [ "$status" = 0 ] || fail "printing under $page: status $status, $(cat "$work/err.txt")"
            case $page in
            866) want="$(catalogue ru "Saved as %s" "~/Documents/Zonkle Memo/memo-")" ;;
            437) want="Saved as ~/Documents/Zonkle Memo/memo-" ;;
            esac
            grep -qF "$want" "$work/speech.txt" || fail "under $page the box does not say: $want"
        done
    fi
    ;;
road)
    make_locales de ru
    road="$src/tests/app/data/main-road"
    cp "$road/memo.zk" "$work/run/"
    for lang in C de_DE.UTF-8 ru_RU.UTF-8; do
        rm -f "$work/run/out.prn"
        zk "$exe" "LANG=$lang" "ZONKLE_PRINTER=$work/run/out.prn" -- \
            --video=headless --display=vga "--input=script:$road/script.txt"
        [ "$status" = 0 ] && [ ! -s "$work/out.txt" ] || fail "$lang: status $status, $(cat "$work/out.txt")"
        cmp "$work/run/out.prn" "$road/expected.prn" || fail "$lang: the printout differs"
    done
    ;;
*)
    fail "unknown part $part"
    ;;
esac
echo "messages check ($part) passed"
