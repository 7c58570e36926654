#!/usr/bin/env bash
# The real 猜拳 on a private X server with a window manager, driven by the X server's own
# pointer and keyboard: a press on a move picture broken off by a menu that takes the mouse
# (Alt+M) puts the picture back at rest and plays no hand; a click then plays one, and so do
# Tab and Space. Read from the screen's pixels. Ends exactly the processes it started.
#
# Usage: pressed_picture_e2e.sh BIN_DIR SCREEN_PROBE
# Environment: E2E_TIMEOUT  seconds to wait for any one thing (see tools/e2e/session.sh)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../../tools/e2e/session.sh"

bin_dir=$1
probe=$2

e2e_require Xvfb xdotool xwininfo xprop openbox
[[ -x $bin_dir/猜拳 ]] || e2e_fail "$bin_dir/猜拳 is missing"
[[ -x $probe ]] || e2e_fail "$probe is missing"

e2e_init handgame-e2e
work=$e2e_work
e2e_show_log_on_failure "output of 猜拳" "$work/game.log"
e2e_start_x
e2e_start_wm
e2e_plain_qt_on_x

"$bin_dir/猜拳" >"$work/game.log" 2>&1 &
e2e_watch 猜拳 $!
e2e_wait_until "the window" sh -c 'xdotool search --onlyvisible --name "^Quibbet\$" | grep -q .'
wid=$(xdotool search --onlyvisible --name '^Quibbet$' | head -n 1)
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true

# The inside area, 615 x 412, is the bottom of the client window, under the menu bar.
read -r left top _ height < <(e2e_geometry "$wid")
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

e2e_wait_until "the window to be painted" rock_at_rest
start=$(record)

# A press, then a menu takes the mouse before the release.
xdotool mousemove "$rock_x" "$rock_y" mousedown 1
e2e_wait_until "the pressed look" rock_pushed_in
xdotool key alt+m
e2e_wait_until "the picture back at rest when the menu opens" rock_at_rest
xdotool mouseup 1
xdotool key Escape
# The menu closes and the record is as before: no hand was played.
e2e_wait_until "the record unchanged" record_is "$start"
rock_at_rest || e2e_fail "the picture left its rest place"

# The picture works as before: a click plays a hand.
xdotool mousedown 1
e2e_wait_until "the pressed look" rock_pushed_in
xdotool mouseup 1
e2e_wait_until "a hand after a click" record_is_not "$start"
e2e_wait_until "the picture at rest" rock_at_rest
after_click=$(record)

# And from the keyboard: Tab to the paper picture, Space plays it.
xdotool key Tab space
e2e_wait_until "a hand from the keyboard" record_is_not "$after_click"
echo "PASS: a broken-off press plays nothing; a click and the keyboard play a hand"
