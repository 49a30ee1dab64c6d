#!/usr/bin/env bash
# Real-window check: starts zonkle with the SDL2 window backend on a virtual
# X server, checks that the window shows the frame and the kit's pointer
# where the host pointer is, then ends the program with keys sent to the
# window. Exit 77 (skipped) when Xvfb or xdotool is missing.
# Usage: window_check.sh ZONKLE_EXE ZK_XGRAB_EXE
set -uo pipefail
exe=$1
xgrab=$2
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=""
zk_pid=""
cleanup() {
    [ -n "$zk_pid" ] && kill "$zk_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/err.txt" ] && sed 's/^/zonkle: /' "$work/err.txt"; exit 1; }

# A free display number, and the server on it.
for n in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
[ -n "${display:-}" ] || fail "no free X display number"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

# Under AddressSanitizer: the display libraries SDL loads (D-Bus, GL
# drivers) keep allocations until exit, which the leak check would report.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

cd "$work"
"$exe" --video=window --scale=1 >out.txt 2>err.txt &
zk_pid=$!

wid=""
for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --name '^Zonkle Memo$' 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    kill -0 "$zk_pid" 2>/dev/null || fail "zonkle ended before its window showed"
    sleep 0.1
done
[ -n "$wid" ] || fail "no window titled Zonkle Memo"

eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 640 ] && [ "$HEIGHT" = 480 ] || fail "window is ${WIDTH}x${HEIGHT}, not 640x480 at scale 1"

# Pixels of the window as the X server has them.
pixel() { "$xgrab" "$wid" "$1" "$2"; }

# The test card: a blue ground and sixteen colour bars over the middle half.
expect_card() {
    local bars=(000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA
                555555 5555FF 55FF55 55FFFF FF5555 FF55FF FFFF55 FFFFFF)
    [ "$(pixel 638 2)" = 0000AA ] || return 1
    for i in $(seq 0 15); do
        [ "$(pixel $((640 * i / 16 + 2)) 150)" = "${bars[$i]}" ] || return 1
    done
}
shown=""
for _ in $(seq 50); do
    expect_card && { shown=1; break; }
    sleep 0.1
done
[ -n "$shown" ] || fail "the window does not show the frame (pixel at 42,150 is $(pixel 42 150))"

# The host pointer moves over the window: the kit's own arrow is drawn at
# the same frame pixel, over bar 2 (green 00AA00).
xdotool mousemove --window "$wid" 100 200
moved=""
for _ in $(seq 50); do
    inside=0
    for dy in 2 4 6; do [ "$(pixel 101 $((200 + dy)))" != 00AA00 ] && inside=$((inside + 1)); done
    [ "$inside" -ge 2 ] && [ "$(pixel 115 230)" = 00AA00 ] && { moved=1; break; }
    sleep 0.1
done
[ -n "$moved" ] || fail "the kit's pointer is not drawn where the host pointer is"

# A quick click (press and release at once) still reaches the program: the
# card lights its box at the top right.
xdotool click 1
lit=""
for _ in $(seq 50); do
    [ "$(pixel 615 15)" = FFFF55 ] && { lit=1; break; }
    sleep 0.1
done
[ -n "$lit" ] || fail "a click in the window did not reach the program"

# Keys: a letter is ignored by the card, Ctrl+Z ends the program.
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
xdotool key --delay 50 x ctrl+z
for _ in $(seq 100); do kill -0 "$zk_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$zk_pid" 2>/dev/null && fail "zonkle did not end on Ctrl+Z"
wait "$zk_pid"
status=$?
zk_pid=""
[ "$status" = 0 ] || fail "zonkle ended with status $status"
[ -s out.txt ] && fail "zonkle wrote to stdout: $(cat out.txt)"
echo "window check passed"
