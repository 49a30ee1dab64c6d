#!/usr/bin/env bash
# A click of a real hand on the chooser's scroll arrow (the button held for
# 100 to 300 ms, short of the repeat's 400 ms) moves the list one row in the
# real window, as the same click does headless. (A release that reached the
# program only after an idle wait once let the repeat's second step fall
# due.) Exit 77 (skipped) when Xvfb or xdotool is missing.
# Usage: arrow_click_check.sh ZONKLE_EXE ZK_XGRAB_EXE
set -uo pipefail
exe=$1
xgrab=$2
source "$(dirname "$0")/xvfb.sh"
zk_check_begin Xvfb xdotool

for i in $(seq -w 1 20); do echo "Memo $i." >"m$i.zk"; done
# The greeting, then Choose clicked: a list of 20 in rows of 8, its down
# arrow at (476, 200).
zk_headless_shot greeting
zk_headless_shot desk "click 320 258"
zk_headless_shot chooser "key Enter" "click 38 16" "move 476 200"
zk_headless_shot one_row "key Enter" "click 38 16" "click 476 200"

zk_xvfb_start "$work" || exit 1
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
zk_window_start "$exe" --video=window --scale=1 || fail "$zk_why"
d=$(zk_wait_shows "$xgrab" "$wid" greeting.png) || fail "the window does not show the greeting ($d pixels differ)"
xdotool mousemove --window "$wid" 320 258 click 1
d=$(zk_wait_shows "$xgrab" "$wid" desk.png) || fail "the greeting did not close ($d pixels differ)"
xdotool mousemove --window "$wid" 38 16 click 1
xdotool mousemove --window "$wid" 476 200
d=$(zk_wait_shows "$xgrab" "$wid" chooser.png) || fail "the chooser does not show ($d pixels differ)"
for hold in 0.1 0.2 0.3; do
    xdotool mousemove --window "$wid" 476 200 mousedown 1
    sleep "$hold"
    xdotool mouseup 1
    # Past the time the repeat would have taken its second step.
    sleep 0.5
    d=$(zk_wait_shows "$xgrab" "$wid" one_row.png) ||
        fail "a click held $hold s on the arrow did not move one row ($d pixels differ)"
    # The chooser again, at the top, for the next click.
    xdotool key Escape
    xdotool mousemove --window "$wid" 320 258
    d=$(zk_wait_shows "$xgrab" "$wid" desk.png) || fail "Esc did not close the chooser ($d pixels differ)"
    xdotool mousemove --window "$wid" 38 16 click 1
    xdotool mousemove --window "$wid" 476 200
    d=$(zk_wait_shows "$xgrab" "$wid" chooser.png) || fail "the chooser did not open again ($d pixels differ)"
done

xdotool key ctrl+z
zk_ends_with_status_0 "after Ctrl+Z"
echo "arrow click check passed"
