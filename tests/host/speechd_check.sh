#!/usr/bin/env bash
# The window against the real speech-dispatcher, started here on a socket of
# its own with its own configuration: the dummy output module and ALSA's
# null device, so no sound device is needed. The window (SDL's dummy video
# driver), played by a script, connects, each line it says is queued with
# priority "message", and it ends with status 0 and nothing on stderr; the
# server is stopped at the end. Exit 77 (skipped) without speech-dispatcher
# or its dummy module.
# Usage: speechd_check.sh ZONKLE_EXE
set -uo pipefail
exe=$1
command -v speech-dispatcher >/dev/null || { echo "skipped: speech-dispatcher not installed"; exit 77; }
module=""
for dir in /usr/lib/speech-dispatcher-modules /usr/lib/*/speech-dispatcher-modules \
    /usr/libexec/speech-dispatcher-modules; do
    [ -x "$dir/sd_dummy" ] && module=$dir && break
done
[ -n "$module" ] || { echo "skipped: no sd_dummy output module"; exit 77; }

work=$(mktemp -d)
sd_pid=""
cleanup() {
    [ -n "$sd_pid" ] && kill "$sd_pid" 2>/dev/null && wait "$sd_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -f "$work/err.txt" ] && sed 's/^/zonkle: /' "$work/err.txt"
    tail -20 "$work/log/speech-dispatcher.log" 2>/dev/null | sed 's/^/speechd: /'
    exit 1
}
cd "$work" || exit 1
mkdir conf log empty
cat >conf/speechd.conf <<EOF
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "alsa"
AudioALSADevice "null"
EOF
# Nothing of the user's own: no configuration, cache or runtime folder.
export HOME=$work XDG_CONFIG_HOME=$work XDG_CACHE_HOME=$work XDG_RUNTIME_DIR=$work
unset DBUS_SESSION_BUS_ADDRESS
speech-dispatcher -s -t 0 -c unix_socket -S "$work/speechd.sock" -C "$work/conf" -m "$module" \
    -L "$work/log" -l 5 -P "$work/speechd.pid" >sd.out 2>&1 &
sd_pid=$!
for _ in $(seq 100); do
    [ -S speechd.sock ] && break
    kill -0 "$sd_pid" 2>/dev/null || break
    sleep 0.05
done
[ -S speechd.sock ] || fail "speech-dispatcher did not start: $(tail -3 sd.out)"

printf 'key Enter\nkey r\nkey Enter\nkey Ctrl+Z\n' >box.txt
(cd empty && ZONKLE_SPEECH_LOG=$work/box.log "$exe" --video=headless --input=script:"$work/box.txt" \
    >/dev/null 2>"$work/err.txt") || fail "the headless run failed"
(cd empty && SDL_VIDEODRIVER=dummy SPEECHD_ADDRESS=unix_socket:$work/speechd.sock ZONKLE_SPEECH=on \
    timeout 30 "$exe" --video=window --input=script:"$work/box.txt" >/dev/null 2>"$work/err.txt")
status=$?
[ "$status" = 0 ] || fail "the window ended with status $status"
[ -s err.txt ] && fail "the window said something on stderr"
# The server logs each message it queues.
while IFS= read -r line; do
    found=""
    for _ in $(seq 50); do
        grep -qF "Queueing message |$line| with priority 2" log/speech-dispatcher.log && found=1 && break
        sleep 0.1
    done
    [ -n "$found" ] || fail "speech-dispatcher did not queue '$line' as a message"
done <box.log
grep -q "zonkle:main" log/speech-dispatcher.log || fail "the client did not give its name"
kill "$sd_pid"
wait "$sd_pid"
sd_pid=""
echo "speech-dispatcher queued the window's $(wc -l <box.log) lines"
exit 0
