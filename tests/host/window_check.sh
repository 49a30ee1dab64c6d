#!/usr/bin/env bash
# Real-window check: starts zonkle with the SDL2 window backend on a virtual
# X server and checks that the window shows the frame (against the program's
# own screenshot of the same screen from a headless run), that the kit's
# pointer is drawn where the host pointer is, that a click and keys sent to
# the window reach the program (Ctrl+Z ends it with status 0).
# Exit 77 (skipped) when Xvfb or xdotool is missing.
# Usage: window_check.sh ZONKLE_EXE ZK_XGRAB_EXE
set -uo pipefail
exe=$1
xgrab=$2
src=$(cd "$(dirname "$0")/../.." && pwd)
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
cd "$work"

# The screens as the program draws them, from headless runs: at start, and
# after a click at (100, 200).
printf 'shot ref.png\nkey Ctrl+Z\n' >ref.txt
printf 'click 100 200\nshot clicked.png\nkey Ctrl+Z\n' >clicked.txt
printf 'click 100 200\nkey x\nshot typed.png\nkey Ctrl+Z\n' >typed.txt
for s in ref clicked typed; do
    "$exe" --video=headless --input=script:$s.txt >/dev/null 2>err.txt || fail "the headless run $s failed"
    [ -f $s.png ] || fail "the headless run $s took no screenshot"
done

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

# At scale 1 the window is the frame's size and shows the same pixels as the
# screenshot (the pointer may sit a pixel apart: allow its 16 x 16 cell).
shown=""
for _ in $(seq 50); do
    d=$("$xgrab" "$wid" --diff ref.png) || fail "window and frame differ in size: $d"
    [ "$d" -le 256 ] && { shown=1; break; }
    sleep 0.1
done
[ -n "$shown" ] || fail "the window does not show the frame ($d pixels differ)"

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

# A quick click (press and release at once) reaches the program: it takes
# the greeting away, and the window shows what a headless run shows after
# the same click.
xdotool click 1
clicked=""
for _ in $(seq 50); do
    d=$("$xgrab" "$wid" --diff clicked.png)
    [ "$d" -le 256 ] && { clicked=1; break; }
    sleep 0.1
done
[ -n "$clicked" ] || fail "the window does not show the screen after a click ($d pixels differ)"

# Keys: a typed letter (eXit's hot key) shows what it shows headless; then
# Ctrl+Z, the quit key, ends the program.
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
xdotool key x
typed=""
for _ in $(seq 50); do
    d=$("$xgrab" "$wid" --diff typed.png)
    [ "$d" -le 256 ] && { typed=1; break; }
    sleep 0.1
done
[ -n "$typed" ] || fail "the window does not show the screen after a typed x ($d pixels differ)"
xdotool key ctrl+z
for _ in $(seq 100); do kill -0 "$zk_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$zk_pid" 2>/dev/null && fail "zonkle did not end on Ctrl+Z"
wait "$zk_pid"
status=$?
zk_pid=""
[ "$status" = 0 ] || fail "zonkle ended with status $status"
[ -s out.txt ] && fail "zonkle wrote to stdout: $(cat out.txt)"
echo "window check passed"
