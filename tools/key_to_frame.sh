#!/usr/bin/env bash
# Key to frame of the window backend: the time from a key press to the first
# change of the window's pixels it brings. Starts zonkle on a virtual X
# server, walks it to the chooser (Enter at the greeting, then c) and there
# presses Down COUNT times; then picks the highlighted template, and at the
# company prompt types a letter COUNT times, and COUNT times more each just
# after a blink of the caret (when the next frame waits for the next display
# refresh, at most one a refresh being shown). Before every key the program is
# left alone for a second or more (so it is deep in its idle wait: the
# growing wait in the chooser, the wait for the caret's next blink at the
# prompt). The keys go in through XTest and the change is seen through
# XDamage (tools/key_to_frame.cpp, built here into a temporary folder).
# Reports the median and the largest figure of each; exit status 1 when a
# key showed nothing, or when a largest figure after a rest is above LIMIT_MS
# (one 60 Hz refresh). Set ZK_KEY_TO_FRAME_LIST=1 to see every figure.
# Usage: tools/key_to_frame.sh [ZONKLE_EXE] [COUNT] [LIMIT_MS] [ZONKLE_ARGS...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tests/host/xvfb.sh"
exe=$(realpath "${1:-$here/build/release/zonkle}")
count=${2:-20}
limit=${3:-16.7}
shift $(($# < 3 ? $# : 3))
for tool in Xvfb xdotool pkg-config c++; do
    command -v "$tool" >/dev/null || { echo "key_to_frame: $tool is needed" >&2; exit 2; }
done
pkg-config --exists x11 xdamage xtst ||
    { echo "key_to_frame: apt-get install libx11-dev libxdamage-dev libxtst-dev" >&2; exit 2; }
[ -x "$exe" ] || { echo "key_to_frame: no program at $exe (build it first)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=""
zk_pid=""
trap zk_check_end EXIT

probe=$work/zk_key_to_frame
# shellcheck disable=SC2046
c++ -std=c++20 -O2 -Wall -Wextra -Werror -o "$probe" "$here/tools/key_to_frame.cpp" \
    $(pkg-config --cflags --libs x11 xdamage xtst)

zk_xvfb_start "$work"
cd "$work"
# More templates than Downs, so that every Down moves the highlight.
for i in $(seq -w 0 "$count"); do
    printf 'Dear staff, the //noun// number %s is broken.\n' "$i" >"memo$i.zk"
done
zk_window_start "$exe" --video=window "$@" || { echo "key_to_frame: $zk_why" >&2; exit 2; }
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"

summary() { # WHAT FIGURES_FILE [LIMIT]
    if grep -q none "$2"; then
        echo "key_to_frame: $1: a key changed nothing within 2 s" >&2
        return 1
    fi
    [ -n "${ZK_KEY_TO_FRAME_LIST:-}" ] && tr "\n" " " <"$2" >&2 && echo >&2
    sort -n "$2" | awk -v what="$1" -v limit="${3:-}" '
        { v[NR] = $1 }
        END {
            median = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
            printf "%-26s median %6.2f ms, largest %6.2f ms (%d keys)\n", what ":", median, v[NR], NR;
            exit limit != "" && v[NR] > limit ? 1 : 0 }'
}
failed=0
alive() { kill -0 "$zk_pid" 2>/dev/null || { echo "key_to_frame: zonkle ended" >&2; cat err.txt >&2; exit 2; }; }

sleep 1
xdotool key Return
sleep 1
xdotool key c
sleep 1
"$probe" "$wid" Down "$count" >down.txt || true
alive
summary "Down in the chooser" down.txt "$limit" || failed=1
xdotool key Return
sleep 1
"$probe" --then BackSpace "$wid" a "$count" >letter.txt || true
alive
summary "a letter at the prompt" letter.txt "$limit" || failed=1
"$probe" --after-change --then BackSpace "$wid" a "$count" >blink.txt || true
alive
summary "a letter just after a blink" blink.txt || failed=1
echo "limit: $limit ms for a key after a second of rest; just after a blink the frame waits for the next refresh"
exit "$failed"
