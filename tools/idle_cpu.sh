#!/usr/bin/env bash
# Idle CPU of the window backend: starts zonkle on a virtual X server, lets
# it sit in its poll loop waiting for input, and reports the CPU time
# (user + system, from /proc/PID/stat) it used over the measured span as a
# percentage of one core. Exit status 1 when that is above the limit.
# Usage: tools/idle_cpu.sh [ZONKLE_EXE] [SECONDS] [LIMIT_PERCENT]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tests/host/xvfb.sh"
exe=$(realpath "${1:-$here/build/release/zonkle}")
seconds=${2:-10}
limit=${3:-2}
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "idle_cpu: $tool is needed (apt-get install xvfb xdotool)" >&2; exit 2; }
done
[ -x "$exe" ] || { echo "idle_cpu: no program at $exe (build it first)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=""
zk_pid=""
cleanup() {
    [ -n "$zk_pid" ] && kill "$zk_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

zk_xvfb_start "$work"

cd "$work"
"$exe" --video=window >/dev/null 2>"$work/err.txt" &
zk_pid=$!
for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^Zonkle Memo$' >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 1  # past start-up, into the idle wait

cpu_ticks() { awk '{print $14 + $15}' "/proc/$zk_pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(cpu_ticks)
s0=$(date +%s.%N)
sleep "$seconds"
t1=$(cpu_ticks)
s1=$(date +%s.%N)
kill -0 "$zk_pid" 2>/dev/null || { echo "idle_cpu: zonkle ended early" >&2; cat "$work/err.txt" >&2; exit 2; }

awk -v t="$((t1 - t0))" -v hz="$hz" -v a="$s0" -v b="$s1" -v limit="$limit" 'BEGIN {
    wall = b - a; cpu = t / hz; pct = 100 * cpu / wall;
    printf "idle CPU: %.2f s of CPU in %.1f s waiting = %.2f %% of one core (limit %s %%)\n", cpu, wall, pct, limit;
    exit (pct > limit) ? 1 : 0 }'
