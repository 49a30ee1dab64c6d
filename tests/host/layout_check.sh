#!/usr/bin/env bash
# Keyboard layouts in the real window, on a virtual X server, keys pressed by
# their key codes as a keyboard sends them. Under code page 437: with the
# Russian layout the keys C, R, X, P do what the letters do in the menu bar,
# Russian letters typed in a row in a prompt type nothing and sound one low
# tone (the keys after it never wait for it), and
# Ctrl+Z ends the program; with the Greek layout pi is typed in a prompt and
# the P key (pi) chooses Print; with the German layout "Zoë" typed into the
# company prompt shows and prints as the same text typed by a script, and a €
# (which 437 lacks) sounds a low tone. Under code page 866 Russian typed
# prints, and under 852 Polish; each of those runs only where the program
# honours ZONKLE_CODEPAGE for it (else it says it is skipped). Each window
# screen is compared with a headless run of the same steps. Exit 77
# (skipped) when Xvfb, xdotool or setxkbmap is missing.
# Usage: layout_check.sh ZONKLE_EXE ZK_XGRAB_EXE
set -uo pipefail
exe=$1
xgrab=$2
source "$(dirname "$0")/xvfb.sh"
zk_check_begin Xvfb xdotool setxkbmap
# One template, so that Random always picks it.
printf 'Dear staff, the //noun// is broken.\n' >memo.zk

# The code page of the headless references and of the window runs.
page=437
headless() { # NAME STEPS...: the screen after the steps, and the printout
    local name=$1
    shift
    { printf '%s\n' "$@"; printf 'wait 1000\nshot %s.png\nkey Ctrl+Z\n' "$name"; } >"$name.txt"
    ZONKLE_CODEPAGE=$page ZONKLE_PRINTER="$work/$name.prn" "$exe" --video=headless \
        --input=script:"$name.txt" >/dev/null 2>err.txt || fail "the headless run $name failed"
    [ -f "$name.png" ] || fail "the headless run $name took no screenshot"
}

# references NAME: a headless screen after each prefix of steps[], and the
# printout of all of them.
references() {
    local i
    for i in "${!steps[@]}"; do headless "$1$i" "${steps[@]:0:$((i + 1))}"; done
    headless "$1_print" "${steps[@]}"
}

# window LAYOUT NAME: the program in the window under LAYOUT (tones logged to
# NAME.tones, printout to NAME.prn), showing its greeting.
window() {
    setxkbmap -layout "$1" || fail "setxkbmap cannot set the layout $1"
    ZONKLE_CODEPAGE=$page ZONKLE_PRINTER="$work/$2.prn" ZONKLE_TONE_LOG="$work/$2.tones" \
        zk_window_start "$exe" --video=window --scale=1 || fail "$zk_why"
    # Under Xvfb xdotool finds the keys of a layout set before any client ran
    # only once it is set again.
    setxkbmap -layout "$1"
    xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
    d=$(zk_wait_shows "$xgrab" "$wid" "$2_start.png") || fail "$1 layout: no greeting ($d pixels differ)"
}

# play NAME: sends each of input[] to the window and waits for the screen of
# the same prefix of steps[].
play() {
    local i
    for i in "${!input[@]}"; do
        # shellcheck disable=SC2086
        xdotool ${input[$i]}
        d=$(zk_wait_shows "$xgrab" "$wid" "$1$i.png") ||
            fail "$1: after '${input[$i]}' the window differs from the headless screen ($d pixels differ)"
    done
}

# tones NAME COUNT: waits until NAME.tones holds COUNT low tones, and fails
# when it holds another number.
tones() {
    local n _
    for _ in $(seq 50); do
        n=$(grep -c '^220 ' "$1.tones" 2>/dev/null)
        [ "${n:-0}" -ge "$2" ] && break
        sleep 0.1
    done
    [ "${n:-0}" = "$2" ] || fail "$1: $2 low tones expected, ${n:-0} sounded ($(cat "$1.tones" 2>/dev/null))"
}

# printed NAME WORD: the window's printout is the headless one and holds WORD.
printed() {
    local _
    for _ in $(seq 50); do cmp -s "$1.prn" "$1_print.prn" && break; sleep 0.1; done
    cmp -s "$1.prn" "$1_print.prn" ||
        fail "$1: the printout differs from the headless one: $(cmp "$1.prn" "$1_print.prn" 2>&1; od -c "$1.prn" | head -4)"
    grep -q "$2" "$1.prn" || fail "$1: no $2 (UTF-8) in the printout"
}

# honoured PAGE: the program takes ZONKLE_CODEPAGE=PAGE, font and all.
honoured() {
    printf 'type %s\nkey Ctrl+Z\n' "$2" >probe.txt
    ZONKLE_CODEPAGE=$1 "$exe" --video=headless --input=script:probe.txt >/dev/null 2>probe.err &&
        ! grep -q -e unknown -e 'needs a console font' probe.err
}

# Key codes of the X server (the PC scan code + 8): A 38, C 54, D 40, F 41,
# G 42, H 43, J 44, L 46, O 32, P 33, R 27, U 30, V 55, X 53, Z 52; AltGr 108.

# Russian under 437: the menus by the keys, the prompt keeps nothing of
# "фсз" and sounds one tone for the three; Esc then ends it. The screens are those of
# the Latin letters.
input=("key Return" "key 54" "key Escape" "key 53" "key Escape" "key 33" "key Escape" "key 27" "key 41 54 33" "key Escape")
steps=("key Enter" "key c" "key Esc" "key x" "key Esc" "key p" "key Esc" "key r" "key F=ф C=с P=з" "key Esc")
headless ru_start
references ru
# Greek under 437: pi typed as the company name and the noun, then Print by
# the P key, confirmed, and the printer's box answered.
gr_input=("key Return" "key 27" "key 33" "key Return" "key 33" "key Return" "key 33" "key Return" "key Return")
gr_steps=("key Enter" "key r" "type π" "key Enter" "type π" "key Enter" "key p" "key Enter" "key Enter")
# German under 437: xdotool types ë and € on a spare key code that it maps
# back after the delay: a slow program (a sanitizer build) must have read
# the key by then.
de_input=("key Return" "key r" "type --delay 300 Zoë€" "key Return" "type lamp" "key Return" "key p" "key Return")
de_steps=("key Enter" "key r" "type Zoë" "key Enter" "type lamp" "key Enter" "key p" "key Enter")
steps=("${gr_steps[@]}")
headless gr_start
references gr
steps=("${de_steps[@]}")
headless de_start
references de
headless de_print "${de_steps[@]}" "key Enter"

zk_xvfb_start "$work" || exit 1
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

window ru ru
play ru
# The screen after Esc shows: every tone before it has sounded.
tones ru 1
xdotool key ctrl+52
zk_ends_with_status_0 "Russian layout, Ctrl+Z"

input=("${gr_input[@]}")
window gr gr
play gr
printed gr "π"
tones gr 0
xdotool key ctrl+52
zk_ends_with_status_0 "Greek layout, Ctrl+Z"

input=("${de_input[@]}")
window de de
play de
tones de 1
# Print is confirmed: the box asking for the printer is answered.
xdotool key Return
printed de "Zoë"
xdotool key ctrl+z
zk_ends_with_status_0 "German layout, Ctrl+Z"

# Russian under 866: "Газпром" typed as the company name prints as it is.
if honoured 866 Г; then
    page=866
    input=("key Return" "key 27" "key shift+30 41 33 42 43 44 55" "key Return" "key Return" "key 33" "key Return" "key Return")
    steps=("key Enter" "key r" "type Газпром" "key Enter" "key Enter" "key p" "key Enter" "key Enter")
    headless ru866_start
    references ru866
    window ru ru866
    play ru866
    printed ru866 "Газпром"
    tones ru866 0
    xdotool key ctrl+52
    zk_ends_with_status_0 "Russian layout under 866, Ctrl+Z"
else
    echo "skipped: Russian under code page 866 (ZONKLE_CODEPAGE=866 not honoured: $(head -1 probe.err))"
fi

# Polish under 852: "Łódź" (AltGr for the letters with marks) prints.
if honoured 852 Ł; then
    page=852
    input=("key Return" "key 27" "key shift+108+46 108+32 40 108+53" "key Return" "key Return" "key 33" "key Return" "key Return")
    steps=("key Enter" "key r" "type Łódź" "key Enter" "key Enter" "key p" "key Enter" "key Enter")
    headless pl852_start
    references pl852
    window pl pl852
    play pl852
    printed pl852 "Łódź"
    tones pl852 0
    xdotool key ctrl+52
    zk_ends_with_status_0 "Polish layout under 852, Ctrl+Z"
else
    echo "skipped: Polish under code page 852 (ZONKLE_CODEPAGE=852 not honoured: $(head -1 probe.err))"
fi
echo "layout check passed"
