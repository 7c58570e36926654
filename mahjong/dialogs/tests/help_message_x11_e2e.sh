#!/usr/bin/env bash
# The message of 輔助說明 on a real X server with a window manager: a copy of 象棋 in a folder
# without a help page, started from another such folder, is asked for the page; the message that
# says why opens centred on the screen with its frame counted, as every dialog of the game does
# (a message box takes its size only as it shows).
# Usage: help_message_x11_e2e.sh BIN_DIR
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../../tools/e2e/session.sh"
bin_dir=$1
screen_w=1600
screen_h=1200
e2e_require Xvfb xdotool xwininfo xprop openbox
[[ -x $bin_dir/象棋 ]] || e2e_fail "$bin_dir/象棋 is missing"

e2e_init help-message-x11
work=$e2e_work
mkdir "$work/program" "$work/elsewhere"
cp "$bin_dir/象棋" "$work/program/"
e2e_show_log_on_failure "output of 象棋" "$work/game.log"
e2e_start_x "${screen_w}x${screen_h}"
e2e_start_wm
e2e_plain_qt_on_x

(cd "$work/elsewhere" && exec "$work/program/象棋") >"$work/game.log" 2>&1 &
game_pid=$!
visible_titled() { e2e_window_of "$1" "$game_pid"; }
e2e_wait_until "the main window" visible_titled "Torvella v1.0"
main=$(visible_titled "Torvella v1.0")

# 說明(&H), 輔助說明(&H): pressed again until the message shows (the first keys may come before
# the window has the keyboard).
ask_for_help() {
    xdotool windowactivate --sync "$main" key --window "$main" alt+h h 2>/dev/null || true
    e2e_poll 2 visible_titled 輔助說明
}
e2e_wait_until "the help message" ask_for_help
message=$(visible_titled 輔助說明)

# The window manager frames the message a moment after it maps.
if ! e2e_poll "$e2e_timeout" e2e_centred "$message" "$screen_w" "$screen_h"; then
    e2e_fail "the help message is not centred: frame $(e2e_frame_of "$message") on a ${screen_w}x${screen_h} screen (main window $(e2e_frame_of "$main"))"
fi
echo "the help message: frame $(e2e_frame_of "$message"), centred"
e2e_alive "$game_pid" || e2e_fail "象棋 ended"
echo PASS
