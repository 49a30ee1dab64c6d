#!/usr/bin/env bash
# The window's speech under a virtual X server, to a recording stand-in for
# speech-dispatcher (SPEECHD_ADDRESS): played by the script of the main road,
# of a chooser walk and of a message box, the window says the lines the
# headless run writes to its speech log, in the same order, a highlight
# that moves on cancelling first; Shift+F12 says the last line again; and
# with ZONKLE_SPEECH=off or auto and no screen reader nothing reaches the
# server. Exit 77 (skipped) when Xvfb or xdotool is missing.
# Usage: speech_window_check.sh ZONKLE_EXE RECORDER_EXE
set -uo pipefail
exe=$1
recorder=$2
standin=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
zk_check_begin Xvfb xdotool
zk_xvfb_start "$work" || exit 1
# What SDL and the X and D-Bus libraries keep to the end is not the program's.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
rec_pid="" bus_pid="" standin_pid=""
stop_helpers() {
    local p
    for p in "$standin_pid" "$bus_pid" "$rec_pid"; do
        [ -n "$p" ] && kill "$p" 2>/dev/null && wait "$p" 2>/dev/null
    done
    standin_pid="" bus_pid=""
}
trap 'stop_helpers; zk_check_end' EXIT
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR=$work ZONKLE_PRINTER=$work/printout.prn
export SPEECHD_ADDRESS=unix_socket:$work/speechd.sock

# recorder_start: a fresh stand-in on the socket, recording into said.txt.
recorder_start() {
    [ -n "$rec_pid" ] && { kill "$rec_pid"; wait "$rec_pid"; }
    rm -f said.txt "$work/speechd.sock"
    "$recorder" "$work/speechd.sock" said.txt &
    rec_pid=$!
    local _
    for _ in $(seq 100); do
        [ -S "$work/speechd.sock" ] && return 0
        sleep 0.05
    done
    fail "the stand-in for speech-dispatcher did not start"
}

# The messages the stand-in got, one a line; the lines that follow a CANCEL.
texts() { sed -n 's/^TEXT //p' said.txt; }
cancelled_for() { awk '/^CANCEL self$/ { c = 1; next } c && sub(/^TEXT /, "") { print; c = 0 }' said.txt; }

# road NAME FOLDER STEPS: the headless log and the window's messages agree.
road() {
    local name=$1 folder=$2
    printf '%s' "$3" >"$name.txt"
    (cd "$folder" && ZONKLE_SPEECH_LOG=$work/$name.log "$exe" --video=headless \
        --input=script:"$work/$name.txt" >/dev/null 2>"$work/err.txt") ||
        fail "$name: the headless run failed"
    [ -s "$name.log" ] || fail "$name: the headless run said nothing"
    recorder_start
    (cd "$folder" && ZONKLE_SPEECH=on timeout 30 "$exe" --video=window --scale=1 \
        --input=script:"$work/$name.txt" >/dev/null 2>"$work/err.txt") ||
        fail "$name: the window run failed"
    [ -s err.txt ] && fail "$name: the window said something on stderr"
    diff <(texts) "$name.log" >diff.txt || { cat diff.txt; fail "$name: the window said other lines"; }
}

mkdir samples empty
cp "$here"/../../templates/*.zk samples/
road main samples "key Enter
key c
key Down
key Enter
type Société Générale
key Enter
type red
key Enter
type kettle
key Enter
type fuzzy
key Enter
type kilt
key Enter
type spoons
key Enter
type elbow
key Enter
type Bob
key Enter
type janitor
key Enter
key p
key Enter
key Enter
key x
key Enter
"
grep -q "^TEXT Memo: The new dress code$" said.txt || fail "main: the memo is not said by sentences"
road walk samples "key Enter
key c
key Down
key Down
key Up
key Up
key Up
key End
key Esc
key x
key Right
key Left
key Esc
key Ctrl+Z
"
want="DRESS.ZK, 2 of 8
FRIDGE.ZK, 3 of 8
DRESS.ZK, 2 of 8
COFFEE.ZK, 1 of 8
SURVEY.ZK, 8 of 8
Print
eXit"
[ "$(cancelled_for)" = "$want" ] || fail "walk: cancelled for '$(cancelled_for)', not for the moved highlight alone"
road box empty "key Enter
key r
key Enter
key Ctrl+Z
"

# Shift+F12, pressed on the window, says the greeting again in its place.
recorder_start
cd samples
ZONKLE_SPEECH=on zk_window_start "$exe" --video=window --scale=1 || fail "$zk_why"
cd "$work"
for _ in $(seq 50); do
    [ "$(texts | wc -l)" -ge 1 ] && break
    sleep 0.1
done
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
xdotool key shift+F12
for _ in $(seq 50); do
    [ "$(texts | wc -l)" -ge 2 ] && break
    sleep 0.1
done
xdotool key ctrl+z
zk_ends_with_status_0 "Ctrl+Z after Shift+F12"
greeting="Zonkle Memo 1.0 (c) 2026 Zonkle Memo (enter or mouse button)"
[ "$(texts)" = "$greeting
$greeting" ] || fail "Shift+F12: said '$(texts)'"
[ "$(cancelled_for)" = "$greeting" ] || fail "Shift+F12 did not say it in place of what was said"

# Off, and auto without a session bus: the server hears nothing.
recorder_start
for mode in off auto; do
    (cd empty && ZONKLE_SPEECH=$mode timeout 30 "$exe" --video=window --scale=1 \
        --input=script:"$work/box.txt" >/dev/null 2>"$work/err.txt") || fail "$mode: the run failed"
    [ -s err.txt ] && fail "$mode: the window said something on stderr"
done
[ -s said.txt ] && fail "off or auto: the server was spoken to: $(cat said.txt)"

# Auto on a private session bus, the screen reader on and off.
if command -v dbus-daemon >/dev/null; then
    for reader in true false; do
        recorder_start
        rm -f bus
        dbus-daemon --session --nofork --address="unix:path=$work/bus" >/dev/null 2>&1 &
        bus_pid=$!
        for _ in $(seq 100); do
            [ -S bus ] && break
            sleep 0.05
        done
        "$standin" "unix:path=$work/bus" "$reader" >standin.txt &
        standin_pid=$!
        for _ in $(seq 100); do
            [ -s standin.txt ] && break
            sleep 0.05
        done
        [ -s standin.txt ] || fail "the stand-in for at-spi did not start"
        (cd empty && DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus timeout 30 "$exe" \
            --video=window --scale=1 --input=script:"$work/box.txt" >/dev/null 2>"$work/err.txt") ||
            fail "auto, screen reader $reader: the run failed"
        [ -s err.txt ] && fail "auto, screen reader $reader: the window said something on stderr"
        if [ "$reader" = true ]; then
            diff <(texts) box.log >diff.txt || { cat diff.txt; fail "auto, screen reader on: other lines"; }
        else
            [ -s said.txt ] && fail "auto, screen reader off: the server was spoken to"
        fi
        stop_helpers
    done
else
    echo "auto on a session bus: skipped (no dbus-daemon)"
fi
echo "the window says what the headless run logs"
exit 0
