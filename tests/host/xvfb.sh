# Sourced by the real-window scripts: their common start and end, and a
# virtual X server for them.
# zk_xvfb_start DIR [SCREEN]: starts Xvfb (1280x1024x24 unless SCREEN is
# given) with its log in DIR, sets xvfb_pid and exports DISPLAY for it;
# returns 1 with the server's log on stderr when it does not start.
zk_xvfb_start() {
    local dir=$1 screen=${2:-1280x1024x24}
    # The server picks a free display number and writes it to fd 3; a file
    # left by an earlier server in DIR must not be read as this one's. Without
    # -noreset the server resets when its last client goes, and a program
    # started just then is refused.
    rm -f "$dir/display"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local _
    for _ in $(seq 100); do
        [ -s "$dir/display" ] && break
        sleep 0.1
    done
    local number
    number=$(head -1 "$dir/display" 2>/dev/null)
    if [ -z "$number" ]; then
        echo "cannot start Xvfb: $(cat "$dir/xvfb.log")" >&2
        return 1
    fi
    export DISPLAY=":$number"
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

# zk_window_start COMMAND...: starts the program in the background (stdout
# to out.txt, stderr to err.txt in the current folder) and waits for its
# window; sets zk_pid and wid. On a loaded machine SDL has once been seen
# not to reach a freshly started server, so a start that ends before any
# window shows is tried a second time. Returns 1 with the reason in
# zk_why when no window shows.
zk_window_start() {
    local attempt _
    wid=""
    for attempt in 1 2; do
        "$@" >out.txt 2>err.txt &
        zk_pid=$!
        for _ in $(seq 100); do
            wid=$(xdotool search --onlyvisible --name '^Zonkle Memo$' 2>/dev/null | head -1)
            [ -n "$wid" ] && return 0
            kill -0 "$zk_pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$zk_pid" 2>/dev/null; then
            zk_why="no window titled Zonkle Memo"
            return 1
        fi
        if [ "$attempt" = 2 ]; then
            zk_why="zonkle ended before its window showed"
            return 1
        fi
        sed 's/^/first start: /' err.txt >&2
    done
}

# zk_wait_shows XGRAB WID PNG: waits up to 5 s for the window to show the
# picture in PNG (the pointer's 16 x 16 cell may differ); prints the number
# of pixels that differ at the end, and returns 1 when they stay above it.
zk_wait_shows() {
    local d _
    for _ in $(seq 50); do
        d=$("$1" "$2" --diff "$3") || { echo "$d"; return 1; }
        [ "$d" -le 256 ] && { echo "$d"; return 0; }
        sleep 0.1
    done
    echo "$d"
    return 1
}

# zk_check_begin TOOL...: the common start of a window script. Exits 77
# (skipped) when a TOOL is missing; else makes the work folder $work, enters
# it, and at exit ends the program and the server and removes the folder.
# The program is killed outright: a quit request at its very start can be lost.
zk_check_begin() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "skipped: $tool not installed"; exit 77; }
    done
    work=$(mktemp -d)
    xvfb_pid=""
    zk_pid=""
    trap zk_check_end EXIT
    cd "$work" || exit 1
}

zk_check_end() {
    [ -n "$zk_pid" ] && kill -9 "$zk_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}

# fail MESSAGE: ends the script as failed, with the program's stderr.
fail() {
    echo "FAIL: $*"
    [ -f "$work/err.txt" ] && sed 's/^/zonkle: /' "$work/err.txt"
    exit 1
}

# zk_headless_shot NAME STEPS...: runs $exe headless on the script steps and
# takes the screen after them as NAME.png, for a window to be compared with.
zk_headless_shot() {
    local name=$1
    shift
    { printf '%s\n' "$@"; printf 'shot %s.png\nkey Ctrl+Z\n' "$name"; } >"$name.txt"
    "$exe" --video=headless --input=script:"$name.txt" >/dev/null 2>err.txt ||
        fail "the headless run $name failed"
    [ -f "$name.png" ] || fail "the headless run $name took no screenshot"
}

# zk_ends_with_status_0 WHAT: the quit key was sent (WHAT names the moment);
# fails unless the program ends within 10 s with status 0.
zk_ends_with_status_0() {
    local _ status
    for _ in $(seq 100); do
        kill -0 "$zk_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$zk_pid" 2>/dev/null && fail "$1: zonkle did not end"
    wait "$zk_pid"
    status=$?
    zk_pid=""
    [ "$status" = 0 ] || fail "$1: zonkle ended with status $status"
}
