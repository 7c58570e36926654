#!/usr/bin/env bash
# The real 猜拳 on a private X server with a window manager, driven by the X server's own
# pointer and keyboard: a press on a move picture broken off by a menu that takes the mouse
# (Alt+M) puts the picture back at rest and plays no hand; a click then plays one, and so do
# Tab and Space. Read from the screen's pixels. Ends exactly the processes it started.
#
# Usage: pressed_picture_e2e.sh BIN_DIR SCREEN_PROBE
# Environment: E2E_TIMEOUT  seconds to wait for any one thing (default 30)
set -euo pipefail
unset DISPLAY XAUTHORITY

bin_dir=$1
probe=$2
timeout=${E2E_TIMEOUT:-30}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in Xvfb xdotool xwininfo xprop openbox; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[[ -x $bin_dir/猜拳 ]] || fail "$bin_dir/猜拳 is missing"
[[ -x $probe ]] || fail "$probe is missing"

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-handgame-e2e.XXXXXX")
xvfb_pid=""
wm_pid=""
game_pid=""

end_process() {
    local pid=$1 i
    [[ -z $pid ]] && return 0
    kill -TERM "$pid" 2>/dev/null || true
    for ((i = 0; i < 50; i++)); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
}

cleanup() {
    local status=$?
    if [[ $status -ne 0 ]]; then
        echo "--- output of 猜拳:" >&2
        tail -n 40 "$work/game.log" >&2 2>/dev/null || true
    fi
    end_process "$game_pid"
    end_process "$wm_pid"
    end_process "$xvfb_pid"
    wait 2>/dev/null || true
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

wait_until() {
    local what=$1
    shift
    local deadline=$((SECONDS + timeout))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || fail "timed out after ${timeout}s waiting for $what"
        sleep 0.1
    done
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_until "the X server" test -s "$work/display"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
openbox --sm-disable >"$work/wm.log" 2>&1 &
wm_pid=$!
wait_until "the window manager" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI QT_QPA_PLATFORMTHEME
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

"$bin_dir/猜拳" >"$work/game.log" 2>&1 &
game_pid=$!
wait_until "the window" sh -c 'xdotool search --onlyvisible --name "^Quibbet\$" | grep -q .'
wid=$(xdotool search --onlyvisible --name '^Quibbet$' | head -n 1)
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true

# The inside area, 615 x 412, is the bottom of the client window, under the menu bar.
info=$(xwininfo -id "$wid")
left=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
top=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
height=$(awk '/Height:/ {print $2}' <<<"$info")
area_top=$((top + height - 412))

pixel() { "$probe" pixel $((left + $1)) $((area_top + $2)) 2>/dev/null; }
record() { "$probe" region $((left + 16)) $((area_top + 32)) 169 177 2>/dev/null; }
# Right of the rock picture at rest its grey shadow shows; pushed in, the picture covers it.
rock_at_rest() { [[ $(pixel 347 312) == "128 128 128" ]]; }
rock_pushed_in() { ! rock_at_rest; }
record_is() { [[ $(record) == "$1" ]]; }
record_is_not() { [[ $(record) != "$1" ]]; }
rock_x=$((left + 280))
rock_y=$((area_top + 312))

wait_until "the window to be painted" rock_at_rest
start=$(record)

# A press, then a menu takes the mouse before the release.
xdotool mousemove "$rock_x" "$rock_y" mousedown 1
wait_until "the pressed look" rock_pushed_in
xdotool key alt+m
wait_until "the picture back at rest when the menu opens" rock_at_rest
xdotool mouseup 1
xdotool key Escape
# The menu closes and the record is as before: no hand was played.
wait_until "the record unchanged" record_is "$start"
rock_at_rest || fail "the picture left its rest place"

# The picture works as before: a click plays a hand.
xdotool mousedown 1
wait_until "the pressed look" rock_pushed_in
xdotool mouseup 1
wait_until "a hand after a click" record_is_not "$start"
wait_until "the picture at rest" rock_at_rest
after_click=$(record)

# And from the keyboard: Tab to the paper picture, Space plays it.
xdotool key Tab space
wait_until "a hand from the keyboard" record_is_not "$after_click"
echo "PASS: a broken-off press plays nothing; a click and the keyboard play a hand"
