#!/usr/bin/env bash
# Reads every #include of the program's layers and fails on one that goes
# against the layer plan, naming the file and the line.
# Usage: tools/check_includes.sh [ROOT]   (the repository root by default)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# The plan, as the includes it forbids. A row: the files (an extended regex
# over the path from the root), the includes (one over the name inside the
# quotes or angle brackets), and why.
rules='
^app/                 ^host/              the program reaches the host only through gfx/ and pc/
^vx/                  ^host/              the kit reaches the host only through gfx/ and pc/
^gfx/                 ^pc/                the graphics kit and the PC services stand side by side
^pc/                  ^gfx/               the graphics kit and the PC services stand side by side
^(app|vx|gfx|pc|main)/ ^SDL               only host/ uses SDL
^vx/core/             ^vx/menu/           the kit core sits below the menus
^vx/save/             ^vx/core/kit\.h$    the save stack sits below kit start (its state is in vx/core/metrics.h)
'

folders=(app vx gfx pc host main)
present=()
for f in "${folders[@]}"; do
    [[ -d $f ]] && present+=("$f")
done
if ((${#present[@]} == 0)); then
    echo "check_includes: none of ${folders[*]} under $root" >&2
    exit 2
fi

# One line an include: path<TAB>line<TAB>included name.
includes=$(find "${present[@]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \) -print0 |
    sort -z | xargs -0 awk '
        match($0, /^[ \t]*#[ \t]*include[ \t]*[<"][^>"]+[>"]/) {
            name = substr($0, RSTART, RLENGTH)
            sub(/^[^<"]*[<"]/, "", name)
            sub(/[>"]$/, "", name)
            printf "%s\t%d\t%s\n", FILENAME, FNR, name
        }')

failed=0
while IFS=$'\t' read -r path line name; do
    [[ -n $path ]] || continue
    while read -r files target why; do
        [[ -n $files && $path =~ $files && $name =~ $target ]] || continue
        echo "$path:$line: includes $name: $why"
        failed=1
    done <<<"$rules"
done <<<"$includes"

if ((failed)); then
    echo "check_includes: includes against the layer plan (the rules are in $0)" >&2
    exit 1
fi
echo "check_includes: $(wc -l <<<"$includes") includes follow the layer plan"
