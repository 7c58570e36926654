#!/usr/bin/env bash
# 象棋 for a blind player, end to end: starts the real program on a private X server with a window
# manager, a private session bus and the accessibility bus (AT-SPI, what screen readers read), and
# plays a round through a11y_round.py: the hand, the log and the result read through AT-SPI, every
# move a key press. Ends exactly the processes it started.
#
# Usage: a11y_e2e.sh [FOLDER]   FOLDER holds 象棋 (default: the build's bin folder)
# Environment: E2E_TIMEOUT  seconds to wait for any one thing (default 30)
set -euo pipefail
# Nothing here may touch the caller's display or buses.
unset DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin_dir=${1:-$script_dir/../../../../build/bin}
timeout=${E2E_TIMEOUT:-30}
python=/usr/bin/python3
bus_launcher=/usr/libexec/at-spi-bus-launcher

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
log() { printf 'e2e %6.2fs: %s\n' "$(awk -v a="$start_time" -v b="$EPOCHREALTIME" 'BEGIN{print b-a}')" "$*"; }
start_time=$EPOCHREALTIME

for tool in Xvfb xdotool xprop openbox dbus-daemon dbus-send "$bus_launcher" "$python"; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
"$python" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"
[[ -x $bin_dir/象棋 ]] || fail "$bin_dir/象棋 is missing or not executable"
bin_dir=$(cd "$bin_dir" && pwd -P)

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-a11y.XXXXXX")
# Every process of this run inherits the tag, also those the buses start, so the cleanup finds
# them all and nothing else.
tag="velmora-a11y-$$-$RANDOM$RANDOM"
export VELMORA_E2E_TAG=$tag
passed=false

tagged_pids() {
    local environ pid
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [[ $pid == "$$" || $pid == "$BASHPID" ]] && continue
        if grep -qzxF "VELMORA_E2E_TAG=$tag" "$environ" 2>/dev/null; then
            echo "$pid"
        fi
    done
}

end_processes() {
    local pids=("$@") pid i alive
    [[ ${#pids[@]} -eq 0 ]] && return 0
    kill -TERM "${pids[@]}" 2>/dev/null || true
    for ((i = 0; i < 50; i++)); do
        alive=0
        for pid in "${pids[@]}"; do
            kill -0 "$pid" 2>/dev/null && alive=1
        done
        [[ $alive -eq 0 ]] && return 0
        sleep 0.1
    done
    kill -KILL "${pids[@]}" 2>/dev/null || true
}

cleanup() {
    local status=$?
    if [[ $passed != true ]]; then
        echo "--- output of the programs:" >&2
        tail -n 40 "$work/programs.log" >&2 2>/dev/null || true
    fi
    # The program first, then the buses and the window manager, the X server last.
    local started
    mapfile -t started < <(tagged_pids)
    end_processes "${started[@]}"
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

# --- a private X server, a window manager, a session bus and the accessibility bus ------------
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
wait_until "the X server" test -s "$work/display"
export DISPLAY=":$(head -n 1 "$work/display")"
log "X server on $DISPLAY"

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The accessibility bus keeps its socket under the home folder's cache: one of this run's own.
export HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$XDG_CACHE_HOME"

openbox --sm-disable >"$work/wm.log" 2>&1 &
wait_until "the window manager" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >"$work/bus.log" 2>&1 &
wait_until "the session bus" test -s "$work/bus"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS
"$bus_launcher" --launch-immediately >"$work/a11y-bus.log" 2>&1 &
wait_until "the accessibility bus" dbus-send --session --print-reply --dest=org.a11y.Bus \
    /org/a11y/bus org.a11y.Bus.GetAddress
log "session bus and accessibility bus up"

# --- the run ------------------------------------------------------------------------------------
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI QT_QPA_PLATFORMTHEME
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$bin_dir/象棋" >"$work/programs.log" 2>&1 &
game_pid=$!
wait_until "象棋's window" xdotool search --onlyvisible --pid "$game_pid" --name '^Torvella v1.0$'
wid=$(xdotool search --onlyvisible --pid "$game_pid" --name '^Torvella v1.0$' | head -n 1)
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
log "象棋 runs as process $game_pid, window $wid"

E2E_TIMEOUT=$timeout "$python" "$script_dir/a11y_round.py" "$game_pid" || fail "the round through AT-SPI failed"
kill -0 "$game_pid" 2>/dev/null || fail "象棋 ended during the run"

passed=true
log "PASS"
