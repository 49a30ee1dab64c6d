#!/usr/bin/env bash
# Keyboard layouts in the real window, on a virtual X server: under a
# Russian layout the physical keys C, R, X and P do what the letters do in
# the menu bar and Ctrl+Z still ends the program; under a German layout
# "Zoë" typed into the company prompt shows and prints as the same text
# typed by a script, and a € (which code page 437 lacks) sounds a low tone. Each window screen is compared with a headless run of
# the same steps. Exit 77 (skipped) when Xvfb, xdotool or setxkbmap is missing.
# Usage: layout_check.sh ZONKLE_EXE ZK_XGRAB_EXE
set -uo pipefail
exe=$1
xgrab=$2
source "$(dirname "$0")/xvfb.sh"
zk_check_begin Xvfb xdotool setxkbmap
# One template, so that Random always picks it.
printf 'Dear staff, the //noun// is broken.\n' >memo.zk

headless() { # NAME STEPS...: the screen after the steps, and the printout
    local name=$1
    shift
    { printf '%s\n' "$@"; printf 'wait 1000\nshot %s.png\nkey Ctrl+Z\n' "$name"; } >"$name.txt"
    ZONKLE_PRINTER="$work/$name.prn" "$exe" --video=headless --input=script:"$name.txt" \
        >/dev/null 2>err.txt || fail "the headless run $name failed"
    [ -f "$name.png" ] || fail "the headless run $name took no screenshot"
}

# Each step: the xdotool keys under the Russian layout (the keys where the
# US layout has c, r, x, p and z) and the script step of the Latin letter.
ru_keys=("Return" "Cyrillic_es" "Escape" "Cyrillic_che" "Escape" "Cyrillic_ze" "Escape" "Cyrillic_ka")
ru_steps=("key Enter" "key c" "key Esc" "key x" "key Esc" "key p" "key Esc" "key r")
headless start
for i in "${!ru_steps[@]}"; do headless "ru$i" "${ru_steps[@]:0:$((i + 1))}"; done
# The German run, step by step: the xdotool input and the script steps it
# stands for; each screen is awaited before the next input. The € that
# code page 437 lacks is not typed (a low tone says so). xdotool types ë
# and € on a spare key code that it maps back after the delay: a slow
# program (a sanitizer build) must have read the key by then.
de_input=("key Return" "key r" "type --delay 300 Zoë€" "key Return" "type lamp" "key Return" "key p" "key Return")
de_steps=("key Enter" "key r" "type Zoë" "key Enter" "type lamp" "key Enter" "key p" "key Enter")
for i in "${!de_steps[@]}"; do headless "de$i" "${de_steps[@]:0:$((i + 1))}"; done
headless de_print "${de_steps[@]}" "key Enter"

zk_xvfb_start "$work" || exit 1
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

setxkbmap -layout ru || fail "setxkbmap cannot set the Russian layout"
zk_window_start "$exe" --video=window --scale=1 || fail "$zk_why"
# Under Xvfb xdotool finds the keys of a layout set before any client ran
# only once it is set again (it otherwise types on a spare key code).
setxkbmap -layout ru
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
d=$(zk_wait_shows "$xgrab" "$wid" start.png) || fail "Russian layout: no greeting ($d pixels differ)"
for i in "${!ru_keys[@]}"; do
    xdotool key "${ru_keys[$i]}"
    d=$(zk_wait_shows "$xgrab" "$wid" "ru$i.png") ||
        fail "Russian layout: after '${ru_steps[$i]}' the window differs from the headless screen ($d pixels differ)"
done
xdotool key ctrl+Cyrillic_ya
zk_ends_with_status_0 "Russian layout, Ctrl+Z"

setxkbmap -layout de || fail "setxkbmap cannot set the German layout"
ZONKLE_PRINTER="$work/window.prn" ZONKLE_TONE_LOG="$work/tones.log" zk_window_start "$exe" --video=window --scale=1 || fail "$zk_why"
setxkbmap -layout de
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
d=$(zk_wait_shows "$xgrab" "$wid" start.png) || fail "German layout: no greeting ($d pixels differ)"
for i in "${!de_input[@]}"; do
    # shellcheck disable=SC2086
    xdotool ${de_input[$i]}
    d=$(zk_wait_shows "$xgrab" "$wid" "de$i.png") ||
        fail "German layout: after '${de_input[$i]}' the window differs from the headless screen ($d pixels differ)"
done
for _ in $(seq 50); do grep -q '^220 ' tones.log 2>/dev/null && break; sleep 0.1; done
grep -q '^220 ' tones.log 2>/dev/null || fail "German layout: no low tone for the € (tones: $(cat tones.log 2>/dev/null))"
# Print is confirmed: the box asking for the printer is answered.
xdotool key Return
for _ in $(seq 50); do cmp -s window.prn de_print.prn && break; sleep 0.1; done
cmp -s window.prn de_print.prn || fail "German layout: the printout differs from the headless one: $(cmp window.prn de_print.prn 2>&1; od -c window.prn | head -4)"
grep -q 'Zoë' window.prn || fail "German layout: no Zoë (UTF-8) in the printout"
xdotool key ctrl+z
zk_ends_with_status_0 "German layout, Ctrl+Z"
echo "layout check passed"
