#!/usr/bin/env bash
# The X server going away under a running program: every time, Qt must say that the connection
# broke and the program end with status 1, never die of SIGPIPE without a word. Each run gives
# the program, started and settled, work that writes to the server at the moment the server is
# gone: the program is stopped, its window is unmapped and mapped again (an expose to repaint),
# the server is killed, and the program goes on.
# Usage: display_lost_test.sh BIN_DIR [RUNS]   RUNS per program, 4 by default
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/e2e/session.sh"
bin_dir=$1
runs=${2:-4}
programs=(Portavo Lorvex 象棋 猜拳)
fail() { e2e_check_fail "$@"; }
e2e_require Xvfb xdotool
e2e_init display-lost
work=$e2e_work

# A visible window of process $1 on the current display.
window_of_pid() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1 | grep .; }
# Whether process $1 (a child of this shell) has ended.
ended() { ! e2e_alive "$1"; }
# Whether process $1 used no CPU time since the last call: its start-up work, also on the
# threads beside the main one, is done.
last_ticks=""
idle() {
    local ticks
    ticks=$(awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null) || return 1
    [[ $ticks == "$last_ticks" ]] && return 0
    last_ticks=$ticks
    return 1
}

for program in "${programs[@]}"; do
    for ((run = 1; run <= runs; run++)); do
        what="$program, run $run"
        rm -f "$work/display"
        Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
            >"$work/xvfb.log" 2>&1 &
        server=$!
        if ! e2e_poll "$e2e_timeout" test -s "$work/display"; then
            fail "$what: the X server did not start: $(cat "$work/xvfb.log")"
            e2e_end_processes "$server"
            continue
        fi
        export DISPLAY=":$(head -n 1 "$work/display")"
        QT_QPA_PLATFORM=xcb "$bin_dir/$program" >"$work/out" 2>"$work/err" &
        pid=$!
        if ! e2e_poll "$e2e_timeout" window_of_pid "$pid"; then
            fail "$what: no window came: $(cat "$work/err")"
            e2e_end_processes "$pid" "$server"
            wait "$pid" "$server" 2>/dev/null
            continue
        fi
        window=$(window_of_pid "$pid")
        last_ticks=""
        if ! e2e_poll "$e2e_timeout" idle "$pid"; then
            fail "$what: still busy $e2e_timeout s after its window came"
        fi
        kill -STOP "$pid"
        xdotool windowunmap --sync "$window" windowmap --sync "$window" 2>/dev/null
        kill -KILL "$server"
        wait "$server" 2>/dev/null
        kill -CONT "$pid"
        if ! e2e_poll "$e2e_timeout" ended "$pid"; then
            fail "$what: still running $e2e_timeout s after its X server went away"
            e2e_end_processes "$pid"
        fi
        wait "$pid"
        status=$?
        if [[ $status -ne 1 ]]; then
            fail "$what: exit status $status, not 1 (141 is SIGPIPE): $(cat "$work/err")"
        elif ! grep -qF "The X11 connection broke" "$work/err"; then
            fail "$what: status 1 without Qt's line: $(cat "$work/err")"
        else
            echo "ok   $what: status 1, $(grep -F "The X11 connection broke" "$work/err" | head -n 1)"
        fi
    done
done
e2e_checks_done
