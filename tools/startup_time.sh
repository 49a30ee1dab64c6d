#!/usr/bin/env bash
# Start-up to the greeting in a big folder, headless: makes a folder of COUNT
# files with long names (a few stems with many numbers each, as a downloads
# folder holds them), starts zonkle there with a script that leaves at the
# greeting, and reports the best and the median wall time of RUNS runs, next
# to the same run in an empty folder and to `ls -U` of the big folder.
# Exit status 1 when the best run in the big folder takes more than LIMIT
# times the best `ls -U`.
# Usage: tools/startup_time.sh [ZONKLE_EXE] [COUNT] [RUNS] [LIMIT]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
exe=$(realpath "${1:-$here/build/release/zonkle}")
count=${2:-50000}
runs=${3:-5}
limit=${4:-1.5}
[ -x "$exe" ] || { echo "startup_time: no program at $exe (build it first)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/big" "$work/empty"
python3 - "$work/big" "$count" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
stems = ["Office memo ", "Quarterly report ", "Holiday photo ", "Invoice from supplier ",
         "Meeting notes "]
exts = [".zk", ".txt", ".pdf"]
for i in range(count):
    name = stems[i % len(stems)] + str(i) + exts[i % len(exts)]
    os.close(os.open(os.path.join(folder, name), os.O_CREAT | os.O_WRONLY, 0o644))
PY
printf 'key Ctrl+Z\n' > "$work/script.txt"

# Seconds of wall time of one command, run in the folder given.
wall() {
    local dir=$1
    shift
    (cd "$dir" && local t0 t1 && t0=$(date +%s.%N) && "$@" && t1=$(date +%s.%N) &&
        awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f\n", b - a }')
}
run_zonkle() {
    "$exe" --video=headless --display=vga --input=script:"$work/script.txt" >/dev/null 2>"$work/err.txt" || {
        echo "startup_time: zonkle failed:" >&2; cat "$work/err.txt" >&2; exit 2; }
}
list_folder() { ls -U >/dev/null; }

# Best and median of RUNS timings, as "best median".
summary() { sort -n | awk '{ t[NR] = $1 } END { printf "%.4f %.4f\n", t[1], t[int((NR + 1) / 2)] }'; }
measure() {
    local dir=$1
    shift
    for _ in $(seq "$runs"); do wall "$dir" "$@"; done | summary
}

read -r big_best big_median < <(measure "$work/big" run_zonkle)
read -r empty_best empty_median < <(measure "$work/empty" run_zonkle)
read -r ls_best ls_median < <(measure "$work/big" list_folder)
echo "start-up to the greeting, best / median of $runs runs:"
echo "  folder of $count long-named files: $big_best s / $big_median s"
echo "  empty folder:                     $empty_best s / $empty_median s"
echo "  ls -U of the $count files:         $ls_best s / $ls_median s"
awk -v t="$big_best" -v ls="$ls_best" -v limit="$limit" 'BEGIN {
    printf "  big folder / ls -U: %.2fx (limit %.2fx)\n", t / ls, limit
    exit (t > limit * ls) ? 1 : 0 }'
