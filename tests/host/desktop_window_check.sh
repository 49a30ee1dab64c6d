#!/usr/bin/env bash
# The window on a desktop, under a virtual X server of 1280 x 1024: a
# --scale too large for the screen becomes the largest that fits, with a
# warning; F12 saves the screen as the user sees it, at the device's size,
# into $XDG_PICTURES_DIR, says so in the title for a while, and leaves the
# program's screen as it was; a link at the name it takes is refused, with
# the reason in the title; a print that worked and a bad settings line are
# noted in the title too. Exit 77 (skipped) when Xvfb or xdotool is missing.
# Usage: desktop_window_check.sh ZONKLE_EXE ZK_XGRAB_EXE
set -uo pipefail
exe=$1
xgrab=$2
source "$(dirname "$0")/xvfb.sh"

# The window's title once F12's note has replaced the program's name (or the
# name still, after 5 s).
title_after_note() {
    local t="" _
    for _ in $(seq 50); do
        t=$(xdotool getwindowname "$wid")
        [ "$t" != "Zonkle Memo" ] && break
        sleep 0.1
    done
    printf '%s\n' "$t"
}
zk_check_begin Xvfb xdotool
zk_xvfb_start "$work" || exit 1
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

stop() { # a quit request at the very start can be lost: no SIGTERM here
    kill -9 "$zk_pid" 2>/dev/null
    wait "$zk_pid" 2>/dev/null
    zk_pid=""
}

# 640 x 480 at scale 3 does not fit; scale 2 does (960 rows and a title bar).
zk_window_start "$exe" --video=window --scale=3 || fail "$zk_why"
size=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
[ "$size" = 1280x960 ] || fail "--scale=3 gave a window of $size, not 1280x960"
grep -q -- "--scale=3 does not fit the screen" err.txt || fail "no warning about --scale=3"
[ "$(xdotool getwindowname "$wid")" = "Zonkle Memo" ] || fail "title $(xdotool getwindowname "$wid")"
stop

mkdir pictures
XDG_PICTURES_DIR="$work/pictures" zk_window_start "$exe" --video=window --scale=1 || fail "$zk_why"
xdotool mousemove --window "$wid" 100 120
sleep 0.5
"$xgrab" "$wid" --save before.png || fail "cannot read the window"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
xdotool key F12
# The title changes once the file is written.
title=$(title_after_note)
shot=$(cd pictures && ls zonkle-*.png 2>/dev/null | head -1)
[ -n "$shot" ] && shot=pictures/$shot
[ -n "$shot" ] || fail "F12 saved nothing in XDG_PICTURES_DIR"
[[ "$(basename "$shot")" =~ ^zonkle-[0-9]{8}-[0-9]{6}\.png$ ]] || fail "screenshot named $shot"
read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$shot")
w=$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4))
h=$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))
[ "${w}x${h}" = 640x480 ] || fail "the screenshot is ${w}x${h}, not the device's 640x480"
# At scale 1 the window shows the frame: the screenshot, pointer and all, is
# what the window shows, and the screen did not change for F12.
d=$("$xgrab" "$wid" --diff "$shot") || fail "cannot compare the window"
[ "$d" = 0 ] || fail "the screenshot differs from the window in $d pixels"
d=$("$xgrab" "$wid" --diff before.png)
[ "$d" = 0 ] || fail "the screen changed in $d pixels after F12"
[ "$title" = "Saved $work/$shot" ] || fail "title '$title' after F12"
for _ in $(seq 60); do
    [ "$(xdotool getwindowname "$wid")" = "Zonkle Memo" ] && break
    sleep 0.1
done
[ "$(xdotool getwindowname "$wid")" = "Zonkle Memo" ] || fail "the title stays '$(xdotool getwindowname "$wid")'"

# A name the next F12 would take that is a link (dangling, so the name looks
# free) is refused and left as it is: the title gives the reason.
now=$(date +%s)
for t in $(seq "$now" $((now + 30))); do
    name=pictures/zonkle-$(date -d "@$t" +%Y%m%d-%H%M%S).png
    [ -e "$name" ] || ln -s "$work/nowhere" "$name"
done
before=$(ls -l pictures | sed 's/^[^ ]* *[^ ]* *[^ ]* *[^ ]* *[^ ]* *//' | sort)
xdotool key F12
title=$(title_after_note)
[[ "$title" =~ ^"Cannot save $work/pictures/zonkle-"[0-9]{8}-[0-9]{6}".png: is a symbolic link"$ ]] ||
    fail "title '$title' after F12 onto a link"
after=$(ls -l pictures | sed 's/^[^ ]* *[^ ]* *[^ ]* *[^ ]* *[^ ]* *//' | sort)
[ "$before" = "$after" ] || fail "F12 changed the pictures folder: $after"
[ -e "$work/nowhere" ] && fail "F12 wrote through a link"
stop

# A print that worked: the title names the memo's template for a while.
printf 'Memo for the //noun//.\n' >"$work/dress.zk"
printf 'wait 1500\nkey Enter\ntype ACME\nkey Enter\ntype board\nkey Enter\nkey p\nkey Enter\nkey Enter\nwait 2000\nkey x\nkey Enter\n' \
    >print.txt
ZONKLE_PRINTER="$work/out.prn" zk_window_start "$exe" --video=window --scale=1 \
    --input=script:print.txt "$work/dress.zk" || fail "$zk_why"
title=$(title_after_note)
[ "$title" = "Printed DRESS.ZK" ] || fail "title '$title' after a print"
grep -q "Memo for the board." "$work/out.prn" || fail "nothing printed"
stop

# A bad settings line is named in the title from the window's start, for
# longer than F12's note (10 s), and on stderr as before.
mkdir -p config/zonkle
printf 'colour = red\n' >config/zonkle/zonkle.conf
note="zonkle: $work/config/zonkle/zonkle.conf:1: unknown key 'colour'"
XDG_CONFIG_HOME="$work/config" "$exe" --video=window --scale=1 >out.txt 2>err.txt &
zk_pid=$!
wid=""
for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --name '^zonkle: ' 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || fail "no window titled with the settings note"
[ "$(xdotool getwindowname "$wid")" = "$note" ] || fail "title '$(xdotool getwindowname "$wid")'"
sleep 4
[ "$(xdotool getwindowname "$wid")" = "$note" ] || fail "the settings note went after 4 s"
[ "$(cat err.txt)" = "$note" ] || fail "stderr: $(cat err.txt)"
stop
echo "desktop window check passed"
