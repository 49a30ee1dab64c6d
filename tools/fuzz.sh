#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, ASan and UBSan) and runs every
# fuzz target, or the ones named, for SECONDS each (60 by default).
# Usage: tools/fuzz.sh [SECONDS] [TARGET...]    e.g. tools/fuzz.sh 300 psf script
# FUZZ_PARALLEL=N runs N targets at once (1 by default; the machine is shared).
# New inputs collect in build/fuzz/corpus/TARGET (fuzz/corpus/TARGET holds
# the seeds), findings in build/fuzz/crashes, logs in build/fuzz/logs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=60
if [[ $# -gt 0 && $1 =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi
parallel=${FUZZ_PARALLEL:-1}

cd "$here"
command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is needed (apt-get install clang)" >&2; exit 1; }
# The gzip target's decompressor is built from zlib's source with the
# fuzzer's coverage; without the source it is the system's, and says so.
zlib_source=$(tools/fuzz_zlib_source.sh) || {
    echo "fuzz.sh: no zlib source: the gzip target runs on the system's zlib, without coverage" >&2
    zlib_source=""
}
if [ ! -f build/fuzz/CMakeCache.txt ] ||
    ! grep -qxF "ZK_FUZZ_ZLIB_SOURCE:PATH=$zlib_source" build/fuzz/CMakeCache.txt; then
    cmake --preset fuzz -DZK_FUZZ_ZLIB_SOURCE="$zlib_source" >/dev/null
fi
cmake --build --preset fuzz -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for f in fuzz/*_fuzz.cpp; do
        n=$(basename "$f" _fuzz.cpp)
        targets+=("$n")
    done
fi

mkdir -p build/fuzz/crashes build/fuzz/logs
run_one() {
    local t=$1
    mkdir -p "build/fuzz/corpus/$t"
    # The first folder takes new inputs; the seeds stay as they are.
    "build/fuzz/fuzz/fuzz_$t" "build/fuzz/corpus/$t" "fuzz/corpus/$t" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="build/fuzz/crashes/$t-" >"build/fuzz/logs/$t.log" 2>&1
}

failed=()
running=0
declare -A pids
for t in "${targets[@]}"; do
    [ -x "build/fuzz/fuzz/fuzz_$t" ] || { echo "fuzz.sh: no target $t" >&2; exit 1; }
    run_one "$t" &
    pids[$t]=$!
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
for t in "${targets[@]}"; do
    if wait "${pids[$t]}"; then status=ok; else status=FOUND; failed+=("$t"); fi
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build/fuzz/logs/$t.log" | grep -o '[0-9]*$' || echo "?")
    printf '%-10s %-6s %10s runs   log: build/fuzz/logs/%s.log\n' "$t" "$status" "$runs" "$t"
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "findings in: ${failed[*]} (inputs in build/fuzz/crashes/)" >&2
    exit 1
fi
