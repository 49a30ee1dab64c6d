#!/usr/bin/env bash
# A release the window never sees: the left button goes down on Print and
# the pointer moves off it (the pull-down hangs, waiting for the release),
# then the window loses the focus with the button still down. The window
# lets it go where the pointer was, so the pull-down closes, as the same
# steps with a release show headless.
# Exit 77 (skipped) when Xvfb or xdotool is missing.
# Usage: lost_release_check.sh ZONKLE_EXE ZK_XGRAB_EXE
set -uo pipefail
exe=$1
xgrab=$2
source "$(dirname "$0")/xvfb.sh"
zk_check_begin Xvfb xdotool

zk_headless_shot ref
zk_headless_shot greeted "click 320 258"
zk_headless_shot held "click 320 258" "move 211 17" "press" "move 400 300"
zk_headless_shot closed "click 320 258" "move 211 17" "press" "move 400 300" "release"

zk_xvfb_start "$work" || exit 1
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
zk_window_start "$exe" --video=window --scale=1 || fail "$zk_why"
d=$(zk_wait_shows "$xgrab" "$wid" ref.png) || fail "the window does not show the frame ($d pixels differ)"
xdotool windowfocus --sync "$wid"
xdotool mousemove --window "$wid" 320 258 click 1
d=$(zk_wait_shows "$xgrab" "$wid" greeted.png) || fail "the greeting stays ($d pixels differ)"
xdotool mousemove --window "$wid" 211 17 mousedown 1
xdotool mousemove --window "$wid" 400 300
d=$(zk_wait_shows "$xgrab" "$wid" held.png) || fail "the held press does not show the pull-down ($d pixels differ)"
# The root window takes the focus.
root=$(xdotool search --maxdepth 0 --name '' | head -1)
xdotool windowfocus --sync "$root" || fail "the focus cannot be moved"
d=$(zk_wait_shows "$xgrab" "$wid" closed.png) || fail "the pull-down stays after the focus went ($d pixels differ)"

xdotool mouseup 1
xdotool windowfocus --sync "$wid"
xdotool key ctrl+z
zk_ends_with_status_0 "after Ctrl+Z"
echo "lost release check passed"
