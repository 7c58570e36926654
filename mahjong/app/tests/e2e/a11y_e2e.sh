#!/usr/bin/env bash
# 象棋 for a blind player, end to end: starts the real program on a private X server with a window
# manager, a private session bus and the accessibility bus (AT-SPI, what screen readers read), and
# plays a round through a11y_round.py: the hand, the log and the result read through AT-SPI, every
# move a key press. Ends exactly the processes it started.
#
# Usage: a11y_e2e.sh [FOLDER]   FOLDER holds 象棋 (default: the build's bin folder)
# Environment: E2E_TIMEOUT  seconds to wait for any one thing (see tools/e2e/session.sh)
set -euo pipefail
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$script_dir/../../../../tools/e2e/session.sh"
bin_dir=${1:-$script_dir/../../../../build/bin}
python=/usr/bin/python3

e2e_require Xvfb xdotool xprop openbox "$python"
"$python" -c 'import pyatspi' 2>/dev/null || e2e_fail "python3-pyatspi is not installed"
[[ -x $bin_dir/象棋 ]] || e2e_fail "$bin_dir/象棋 is missing or not executable"
bin_dir=$(cd "$bin_dir" && pwd -P)

# Every process of this run inherits the session's tag, also those the buses start.
e2e_init a11y
work=$e2e_work
e2e_show_log_on_failure "output of the programs" "$work/programs.log"

# --- a private X server, a window manager, a session bus and the accessibility bus ------------
e2e_start_x
e2e_log "X server on $DISPLAY"
e2e_start_wm
e2e_start_a11y_bus
e2e_log "session bus and accessibility bus up"

# --- the run ------------------------------------------------------------------------------------
e2e_plain_qt_on_x
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$bin_dir/象棋" >"$work/programs.log" 2>&1 &
game_pid=$!
e2e_watch 象棋 "$game_pid"
e2e_wait_until "象棋's window" xdotool search --onlyvisible --pid "$game_pid" --name '^Torvella v1.0$'
wid=$(xdotool search --onlyvisible --pid "$game_pid" --name '^Torvella v1.0$' | head -n 1)
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
# The round is played by key presses to the focused window: wait until that is the game's.
game_has_keyboard() { [[ $(xdotool getactivewindow 2>/dev/null) == "$wid" ]]; }
e2e_wait_until "象棋's window to have the keyboard" game_has_keyboard
e2e_log "象棋 runs as process $game_pid, window $wid"

E2E_TIMEOUT=$e2e_timeout "$python" "$script_dir/a11y_round.py" "$game_pid" || e2e_fail "the round through AT-SPI failed"
kill -0 "$game_pid" 2>/dev/null || e2e_fail "象棋 ended during the run"

e2e_log "PASS"
