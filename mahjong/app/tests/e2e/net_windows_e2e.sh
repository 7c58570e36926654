#!/usr/bin/env bash
# A network table of 象棋 end to end, every seat a window: the real `象棋 --host` (the host's own
# window, seat 1) and two real `象棋 --join` windows (seats 2 and 3; seat 4 stays the computer's)
# on one private X server with a window manager, one session bus and the accessibility bus.
# net_windows_rounds.py plays whole rounds by key presses to each person's own window and reads
# every window through AT-SPI: the move logs agree line by line, the scores sum to 400 on every
# screen, each window shows its own hand and only counts of the others'. Then 結束 on the host
# ends the table for everyone and 結束 on each joiner its program: all three must exit with
# status 0 and no sanitizer report. Ends exactly the processes it started.
#
# Usage: net_windows_e2e.sh [FOLDER [ROUNDS]]   FOLDER holds 象棋 (default: the build's bin folder)
# Environment: E2E_TIMEOUT  seconds to wait for any one thing (see tools/e2e/session.sh)
set -euo pipefail
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../../../tools/e2e/session.sh
source "$script_dir/../../../../tools/e2e/session.sh"
bin_dir=${1:-$script_dir/../../../../build/bin}
rounds=${2:-2}
python=/usr/bin/python3

e2e_require Xvfb xdotool xprop openbox "$python"
"$python" -c 'import pyatspi' 2>/dev/null || e2e_fail "python3-pyatspi is not installed"
[[ -x $bin_dir/象棋 ]] || e2e_fail "$bin_dir/象棋 is missing or not executable"
bin_dir=$(cd "$bin_dir" && pwd -P)

e2e_init netwin
work=$e2e_work

e2e_start_x
e2e_log "X server on $DISPLAY"
e2e_start_wm
e2e_start_a11y_bus
e2e_log "session bus and accessibility bus up"

e2e_plain_qt_on_x
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The table is announced on the LAN through the system bus: here there is none to reach, so
# nothing outside the run sees it.
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/velmora-no-system-bus

# --- the host: any free port, its join code on standard output -------------------------------
host_log=$work/host.log
"$bin_dir/象棋" --host 0 >"$host_log" 2>&1 &
host_pid=$!
e2e_watch "the host 象棋 --host" "$host_pid"
e2e_show_log_on_failure "output of the host 象棋 --host" "$host_log" 400
e2e_wait_until "the host's port and join code" \
    sh -c "grep -q '^port: [1-9]' '$host_log' && grep -q '^join code: ' '$host_log'"
port=$(sed -n 's/^port: //p' "$host_log" | head -n 1)
code=$(sed -n 's/^join code: //p' "$host_log" | head -n 1)
e2e_log "host: process $host_pid, port $port, join code $code"

# --- two joiners: they take seats 2 and 3 in the order they sit down ----------------------------
joiner_pids=()
for i in 1 2; do
    log=$work/joiner$i.log
    "$bin_dir/象棋" --join "127.0.0.1:$port" --code "$code" >"$log" 2>&1 &
    pid=$!
    joiner_pids+=("$pid")
    e2e_watch "joiner $i (象棋 --join)" "$pid"
    e2e_show_log_on_failure "output of joiner $i (象棋 --join)" "$log" 400
    e2e_wait_until "joiner $i's window" e2e_window_of 'Torvella v1.0' "$pid"
    e2e_log "joiner $i: process $pid"
done

# The rounds, then 結束 on the host and on each joiner: every program ends of itself.
for pid in "$host_pid" "${joiner_pids[@]}"; do
    e2e_unwatch "$pid"
done
E2E_TIMEOUT=$e2e_timeout "$python" "$script_dir/net_windows_rounds.py" --rounds "$rounds" \
    --host "$host_pid" --code "$code" --joiner "${joiner_pids[0]}" --joiner "${joiner_pids[1]}" ||
    e2e_fail "the rounds through AT-SPI failed"
for pid in "$host_pid" "${joiner_pids[@]}"; do
    e2e_how_ended "$pid"
    [[ $e2e_how == "exited with status 0" ]] || e2e_fail "process $pid $e2e_how after 結束"
done
for file in "$host_log" "$work"/joiner*.log; do
    ! e2e_sanitizer_report "$file" || e2e_fail "a sanitizer report in $file"
done

e2e_log "PASS"
