#!/usr/bin/env bash
# Quick clicks in the real window: a press and its release sent together
# (xdotool click), as taps and automation send them, must act as a click:
# on the greeting's answer line, then on a bar entry, which opens it. Each
# screen is checked against the same clicks run headless.
# Exit 77 (skipped) when Xvfb or xdotool is missing.
# Usage: quick_click_check.sh ZONKLE_EXE ZK_XGRAB_EXE
set -uo pipefail
exe=$1
xgrab=$2
source "$(dirname "$0")/xvfb.sh"
zk_check_begin Xvfb xdotool

# The greeting's answer line, then Random on the bar (its prompt opens).
places=("320 258" "100 16")
headless() { # NAME STEPS...
    local name=$1
    shift
    { printf '%s\n' "$@"; printf 'shot %s.png\nkey Ctrl+Z\n' "$name"; } >"$name.txt"
    "$exe" --video=headless --input=script:"$name.txt" >/dev/null 2>err.txt ||
        fail "the headless run $name failed"
    [ -f "$name.png" ] || fail "the headless run $name took no screenshot"
}
headless ref
headless after0 "click ${places[0]}"
headless after1 "click ${places[0]}" "click ${places[1]}"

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
for _ in $(seq 100); do kill -0 "$zk_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$zk_pid" 2>/dev/null && fail "zonkle did not end on Ctrl+Z"
wait "$zk_pid"
status=$?
zk_pid=""
[ "$status" = 0 ] || fail "zonkle ended with status $status"
echo "quick click check passed"
