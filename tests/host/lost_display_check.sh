#!/usr/bin/env bash
# A lost display ends the window program at once: the X server killed, or
# the program's client killed by the server (xdotool windowkill, as a window
# manager does). Each kind is tried ROUNDS times (20 by default); every time
# the program must be gone within 2 s, with status 1 and "zonkle: the
# display connection was lost" on stderr. Prints the count of each kind.
# Exit 77 (skipped) when Xvfb or xdotool is missing.
# Usage: lost_display_check.sh ZONKLE_EXE [ROUNDS]
set -uo pipefail
exe=$1
rounds=${2:-20}
source "$(dirname "$0")/xvfb.sh"
zk_check_begin Xvfb xdotool
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# gone_within_2s: true once the program has ended (a zombie counts as ended:
# only this script reaps it).
gone_within_2s() {
    local _ state
    for _ in $(seq 40); do
        state=$(awk '{print $3}' "/proc/$zk_pid/stat" 2>/dev/null)
        [ -z "$state" ] || [ "$state" = Z ] && return 0
        sleep 0.05
    done
    return 1
}

# ends_as_lost KIND: the program, whose display was just taken away, ended
# in time with the status and message; else says why on stdout.
ends_as_lost() {
    if ! gone_within_2s; then
        echo "$1: still running 2 s after the display went"
        kill -9 "$zk_pid" 2>/dev/null
        wait "$zk_pid" 2>/dev/null
        zk_pid=""
        return 1
    fi
    wait "$zk_pid"
    local status=$?
    zk_pid=""
    if [ "$status" != 1 ]; then
        echo "$1: status $status"
        return 1
    fi
    if ! grep -qx "zonkle: the display connection was lost" err.txt; then
        echo "$1: no message ($(tr '\n' ' ' <err.txt))"
        return 1
    fi
}

server_ok=0
for _ in $(seq "$rounds"); do
    zk_xvfb_start "$work" || exit 1
    if zk_window_start "$exe" --video=window --scale=1; then
        kill "$xvfb_pid"
        wait "$xvfb_pid" 2>/dev/null
        ends_as_lost "server killed" && server_ok=$((server_ok + 1))
    else
        echo "server killed: $zk_why"
        kill "$xvfb_pid"
        wait "$xvfb_pid" 2>/dev/null
    fi
    xvfb_pid=""
    [ -n "$zk_pid" ] && kill -9 "$zk_pid" 2>/dev/null && wait "$zk_pid" 2>/dev/null
    zk_pid=""
done

client_ok=0
zk_xvfb_start "$work" || exit 1
for _ in $(seq "$rounds"); do
    if zk_window_start "$exe" --video=window --scale=1; then
        xdotool windowkill "$wid"
        ends_as_lost "client killed" && client_ok=$((client_ok + 1))
    else
        echo "client killed: $zk_why"
    fi
    [ -n "$zk_pid" ] && kill -9 "$zk_pid" 2>/dev/null && wait "$zk_pid" 2>/dev/null
    zk_pid=""
done

echo "server killed: $server_ok of $rounds ended in time; client killed: $client_ok of $rounds"
[ "$server_ok" = "$rounds" ] && [ "$client_ok" = "$rounds" ]
