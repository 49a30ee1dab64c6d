#!/usr/bin/env bash
# Real-window check: starts zonkle with the SDL2 window backend on a virtual
# X server and checks that the window shows the frame (against the program's
# own screenshot of the same screen from a headless run), that the kit's
# pointer is drawn where the host pointer is, and that a click and keys sent
# to the window do what the same script steps do (Ctrl+Z ends it, status 0).
# Exit 77 (skipped) when Xvfb or xdotool is missing.
# Usage: window_check.sh ZONKLE_EXE ZK_XGRAB_EXE
set -uo pipefail
exe=$1
xgrab=$2
source "$(dirname "$0")/xvfb.sh"
zk_check_begin Xvfb xdotool

# The screens as the program draws them, from headless runs: at start, and
# after a click at (100, 200).
# Then the input sent to the window, each with its script step: a quick
# click, a typed letter (text input), a plain key, an extended key and a
# keypad arrow.
actions=("click 1" "key x" "key Escape" "key Right" "key KP_Left")
steps=("click 100 200" "key x" "key Esc" "key Right" "key Left")
zk_headless_shot ref
for i in "${!steps[@]}"; do zk_headless_shot "after$i" "${steps[@]:0:$((i + 1))}"; done

zk_xvfb_start "$work" || exit 1
# Under AddressSanitizer: the display libraries SDL loads (D-Bus, GL
# drivers) keep allocations until exit, which the leak check would report.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

zk_window_start "$exe" --video=window --scale=1 || fail "$zk_why"

# At scale 1 the window is the frame's size and shows the same pixels as the
# screenshot (the pointer may sit a pixel apart: allow its 16 x 16 cell).
d=$(zk_wait_shows "$xgrab" "$wid" ref.png) || fail "the window does not show the frame ($d pixels differ)"

# The host pointer moves over the window: the kit's own arrow is drawn at
# the same frame pixel, and the frame around it is as before.
xdotool mousemove --window "$wid" 100 200
moved=""
for _ in $(seq 50); do
    near=$("$xgrab" "$wid" --diff ref.png 100 200 8 12)
    all=$("$xgrab" "$wid" --diff ref.png)
    [ "$near" -ge 20 ] && [ "$((all - near))" -le 256 ] && { moved=1; break; }
    sleep 0.1
done
[ -n "$moved" ] || fail "the kit's pointer is not drawn where the host pointer is ($near near it)"

# Each input shows in the window what the same step shows headless (a
# quick click, press and release at once, is not lost either; a keypad
# arrow with Num Lock off is the arrow).
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
for i in "${!actions[@]}"; do
    # shellcheck disable=SC2086
    xdotool ${actions[$i]}
    d=$(zk_wait_shows "$xgrab" "$wid" "after$i.png") ||
        fail "after '${actions[$i]}' the window differs from the headless screen ($d pixels differ)"
done

# A press and a move that reach the program together: while the button is
# held the kit's pointer is drawn where the host pointer went, not left at
# the press.
last="after$((${#actions[@]} - 1)).png"
xdotool mousemove --window "$wid" 300 300
sleep 0.3
xdotool mousedown 1 mousemove --window "$wid" 420 380
followed=""
for _ in $(seq 50); do
    near=$("$xgrab" "$wid" --diff "$last" 420 380 8 12)
    [ "$near" -ge 20 ] && { followed=1; break; }
    sleep 0.1
done
xdotool mouseup 1
[ -n "$followed" ] || fail "with the button held the kit's pointer stays behind the host pointer"

# Ctrl+Z, the quit key, ends the program.
xdotool key ctrl+z
zk_ends_with_status_0 "after Ctrl+Z"
[ -s out.txt ] && fail "zonkle wrote to stdout: $(cat out.txt)"
echo "window check passed"
