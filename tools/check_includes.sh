#!/usr/bin/env bash
# Reads every #include of the program's layers and fails on one that the
# layer plan does not allow, naming the file and the line.
# Usage: tools/check_includes.sh [ROOT]   (the repository root by default)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# The plan, as what each folder may include. A row: a folder, then what its
# files may include: a folder (its own headers, not its subfolders'), one
# header, or a system header pattern in angle brackets. A system header that
# no row names (the C++ library, POSIX) is free; one that a row names is
# allowed only where a row names it. A folder without a row includes nothing
# of the tree.
rules='
main/         main/ app/ gfx/ pc/ host/
app/          app/ vx/chooser/ vx/menu/ vx/save/ vx/core/ gfx/ pc/
vx/chooser/   vx/chooser/ vx/menu/ vx/save/ vx/core/ gfx/ pc/
vx/menu/      vx/menu/ vx/save/ vx/core/ gfx/ pc/
vx/core/      vx/core/ vx/save/ gfx/ pc/
vx/save/      vx/save/ vx/core/metrics.h gfx/ pc/
gfx/          gfx/ pc/messages.h
gfx/zlib/     gfx/zlib/ gfx/ pc/messages.h <zlib.h>
gfx/no_zlib/  gfx/no_zlib/ gfx/
pc/           pc/
host/         host/ gfx/ pc/
host/sdl/     host/sdl/ host/ gfx/ pc/ <SDL*> <X11/*> <png.h> <dbus/*>
host/web/     host/web/ host/ gfx/ pc/ <emscripten*>
'

declare -A allowed=() # folder -> its entries, space separated
guarded=()            # the system header patterns some row names
while read -r folder entries; do
    [[ -n $folder ]] || continue
    allowed[$folder]=" $entries "
    read -r -a list <<<"$entries" # split, not globbed
    for e in "${list[@]}"; do
        [[ $e == \<* ]] && guarded+=("${e:1:${#e}-2}")
    done
done <<<"$rules"

folders=(app vx gfx pc host main)
present=()
for f in "${folders[@]}"; do
    [[ -d $f ]] && present+=("$f")
done
if ((${#present[@]} == 0)); then
    echo "check_includes: none of ${folders[*]} under $root" >&2
    exit 2
fi

# One line an include: path<TAB>line<TAB>included name, a system header kept
# in its angle brackets.
includes=$(find "${present[@]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \) -print0 |
    sort -z | xargs -0 awk '
        match($0, /^[ \t]*#[ \t]*include[ \t]*[<"][^>"]+[>"]/) {
            name = substr($0, RSTART, RLENGTH)
            sub(/^[^<"]*/, "", name)
            sub(/^"/, "", name)
            sub(/"$/, "", name)
            printf "%s\t%d\t%s\n", FILENAME, FNR, name
        }')

# Sets why to the reason the include is refused, empty when it is allowed.
refusal() {
    local folder=$1 name=$2 entries=${allowed[$1]:-}
    why=
    if [[ -z $entries ]]; then
        why="$folder has no row in the layer plan"
    elif [[ $name == \<* ]]; then
        local header=${name:1:${#name}-2} pattern
        for pattern in "${guarded[@]}"; do
            # shellcheck disable=SC2053 # the pattern is a glob on purpose
            if [[ $header == $pattern && $entries != *" <$pattern> "* ]]; then
                why="$folder may not include <$pattern>"
                return
            fi
        done
    elif [[ $entries != *" $name "* && $entries != *" ${name%/*}/ "* ]] || [[ $name != */* ]]; then
        why="$folder may include only${entries% }"
    fi
}

failed=0
while IFS=$'\t' read -r path line name; do
    [[ -n $path ]] || continue
    refusal "${path%/*}/" "$name"
    [[ -n $why ]] || continue
    echo "$path:$line: includes ${name//[<>]/}: $why"
    failed=1
done <<<"$includes"

if ((failed)); then
    echo "check_includes: includes against the layer plan (the rules are in $0)" >&2
    exit 1
fi
echo "check_includes: $(wc -l <<<"$includes") includes follow the layer plan"
