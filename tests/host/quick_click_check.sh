#!/usr/bin/env bash
# Quick clicks in the real window: a press and its release sent together
# (xdotool click), as taps and automation send them, must act as a click:
# on the greeting's answer line, then on eXit, whose pull-down stays open,
# on eXit again, which closes it, then on Random, which acts. Each screen is
# checked against the same clicks run headless.
# Exit 77 (skipped) when Xvfb or xdotool is missing.
# Usage: quick_click_check.sh ZONKLE_EXE ZK_XGRAB_EXE
set -uo pipefail
exe=$1
xgrab=$2
source "$(dirname "$0")/xvfb.sh"
zk_check_begin Xvfb xdotool

# The greeting's answer line, eXit twice, then Random on the bar (its
# prompt opens).
places=("320 258" "150 16" "150 16" "100 16")
zk_headless_shot ref
steps=()
for i in "${!places[@]}"; do
    steps+=("click ${places[$i]}")
    zk_headless_shot "after$i" "${steps[@]}"
done

zk_xvfb_start "$work" || exit 1
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
zk_window_start "$exe" --video=window --scale=1 || fail "$zk_why"
d=$(zk_wait_shows "$xgrab" "$wid" ref.png) || fail "the window does not show the frame ($d pixels differ)"

for i in "${!places[@]}"; do
    # The move, press and release reach the program in one go.
    # shellcheck disable=SC2086
    xdotool mousemove --window "$wid" ${places[$i]} click 1
    d=$(zk_wait_shows "$xgrab" "$wid" "after$i.png") ||
        fail "a quick click at ${places[$i]} was lost ($d pixels differ from the headless screen)"
done

xdotool key ctrl+z
zk_ends_with_status_0 "after Ctrl+Z"
echo "quick click check passed"
