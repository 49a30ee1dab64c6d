#!/usr/bin/env bash
# Idle cost of the window backend in every state where the program waits
# for input: starts zonkle on a virtual X server, walks it with xdotool
# through the greeting, the bare menu bar, the chooser, a confirmation
# pull-down, the text prompt with its blinking caret and the shown memo, and
# in each measures over SECONDS the CPU time (time on a processor of all its
# threads, in nanoseconds, from /proc/PID/task/*/schedstat) as a percentage
# of one core, and the wake-ups (voluntary and involuntary context switches
# of all its threads, from /proc/PID/task/*/status) a second. Exit status 1 when any state is above
# either limit.
# Usage: tools/idle_cpu.sh [ZONKLE_EXE] [SECONDS] [CPU_LIMIT_PERCENT] [WAKEUP_LIMIT] [ZONKLE_ARGS...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tests/host/xvfb.sh"
exe=$(realpath "${1:-$here/build/release/zonkle}")
seconds=${2:-10}
cpu_limit=${3:-0.15}
wake_limit=${4:-12}
shift $(($# < 4 ? $# : 4))
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "idle_cpu: $tool is needed (apt-get install xvfb xdotool)" >&2; exit 2; }
done
[ -x "$exe" ] || { echo "idle_cpu: no program at $exe (build it first)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=""
zk_pid=""
cleanup() {
    [ -n "$zk_pid" ] && kill -9 "$zk_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

zk_xvfb_start "$work"
cd "$work"
# One template, so that Random always picks it.
printf 'Dear staff, the //noun// is broken.\n' >memo.zk
zk_window_start "$exe" --video=window "$@" || { echo "idle_cpu: $zk_why" >&2; exit 2; }
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"

# Nanoseconds on a processor: the clock ticks of /proc/PID/stat are too coarse
# for a tenth of a per cent.
cpu_ns() { cat /proc/"$zk_pid"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%d\n", n}'; }
wakeups() {
    cat /proc/"$zk_pid"/task/*/status 2>/dev/null |
        awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {n += $2} END {print n}'
}
failed=0
measure() { # STATE
    sleep 1 # past the change of state, into the idle wait
    local t0 w0 s0 t1 w1 s1
    t0=$(cpu_ns) w0=$(wakeups) s0=$(date +%s.%N)
    sleep "$seconds"
    t1=$(cpu_ns) w1=$(wakeups) s1=$(date +%s.%N)
    kill -0 "$zk_pid" 2>/dev/null || { echo "idle_cpu: zonkle ended early" >&2; cat err.txt >&2; exit 2; }
    awk -v state="$1" -v t="$((t1 - t0))" -v w="$((w1 - w0))" -v a="$s0" -v b="$s1" \
        -v cl="$cpu_limit" -v wl="$wake_limit" 'BEGIN {
        wall = b - a; pct = 100 * t / 1e9 / wall; rate = w / wall;
        printf "%-18s %6.3f %% of one core, %6.1f wake-ups/s\n", state ":", pct, rate;
        exit (pct > cl || rate > wl) ? 1 : 0 }' || failed=1
}

measure greeting
xdotool key Return
measure "bare bar"
xdotool key c
measure chooser
xdotool key Escape key x
measure "pull-down"
xdotool key Escape key r
measure "text prompt"
xdotool type ACME
xdotool key Return
xdotool type lamp
xdotool key Return
measure "shown memo"
echo "limits: $cpu_limit % of one core, $wake_limit wake-ups/s"
exit "$failed"
