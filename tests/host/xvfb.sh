# Sourced by the real-window scripts: starts a virtual X server for them.
# zk_xvfb_start DIR [SCREEN]: starts Xvfb (1280x1024x24 unless SCREEN is
# given) with its log in DIR, sets xvfb_pid and exports DISPLAY for it;
# returns 1 with the server's log on stderr when it does not start.
zk_xvfb_start() {
    local dir=$1 screen=${2:-1280x1024x24}
    # The server picks a free display number and writes it to fd 3.
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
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
