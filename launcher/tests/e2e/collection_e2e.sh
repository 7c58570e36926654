#!/usr/bin/env bash
# The collection as a user runs it: starts Portavo from another working directory on a private
# X server with a window manager, clicks its buttons and checks that 象棋, 猜拳 and Lorvex come up
# as separate processes (a second click a second process), that 離開 ends only the launcher and
# that Lorvex's button ends Lorvex. Ends exactly the processes it started.
#
# Usage: collection_e2e.sh [FOLDER]   FOLDER holds Portavo, Lorvex, 象棋 and 猜拳
#                                     (default: the build's bin folder)
# Environment: E2E_TIMEOUT  seconds to wait for any one thing (default 30)
#              E2E_KEEP     a folder to keep logs and a screenshot in when the run fails
set -euo pipefail
# Nothing here may touch the caller's display.
unset DISPLAY XAUTHORITY

script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin_dir=${1:-$script_dir/../../../build/bin}
timeout=${E2E_TIMEOUT:-30}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
log() { printf 'e2e %6.2fs: %s\n' "$(awk -v a="$start_time" -v b="$EPOCHREALTIME" 'BEGIN{print b-a}')" "$*"; }
start_time=$EPOCHREALTIME

for tool in Xvfb xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[[ -d $bin_dir ]] || fail "no folder $bin_dir"
bin_dir=$(cd "$bin_dir" && pwd -P)
for program in Portavo Lorvex 象棋 猜拳; do
    [[ -x $bin_dir/$program ]] || fail "$bin_dir/$program is missing or not executable"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-e2e.XXXXXX")
# Every program of this run inherits the tag, so the cleanup finds them all (the launcher's
# children are detached from it) and nothing else.
tag="velmora-e2e-$$-$RANDOM$RANDOM"
xvfb_pid=""
wm_pid=""
portavo_pid=""
passed=false

tagged_pids() {
    local environ pid
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        if grep -qzxF "VELMORA_E2E_TAG=$tag" "$environ" 2>/dev/null; then
            echo "$pid"
        fi
    done
}

end_processes() {
    local pids=("$@") pid i
    [[ ${#pids[@]} -eq 0 ]] && return 0
    kill -TERM "${pids[@]}" 2>/dev/null || true
    for ((i = 0; i < 50; i++)); do
        local alive=0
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
        echo "--- windows on the display:" >&2
        xdotool search --onlyvisible --name '.' 2>/dev/null | while read -r wid; do
            echo "  $wid pid=$(xdotool getwindowpid "$wid" 2>/dev/null) $(xdotool getwindowname "$wid" 2>/dev/null)" >&2
        done || true
        echo "--- output of the programs:" >&2
        tail -n 40 "$work/programs.log" >&2 2>/dev/null || true
        echo "--- X server and window manager:" >&2
        tail -n 20 "$work/xvfb.log" "$work/wm.log" >&2 2>/dev/null || true
        if [[ -n ${E2E_KEEP:-} ]]; then
            mkdir -p "$E2E_KEEP"
            cp "$work"/*.log "$E2E_KEEP"/ 2>/dev/null || true
            if command -v import >/dev/null; then
                import -window root "$E2E_KEEP/screen.png" 2>/dev/null || true
            fi
        fi
    fi
    mapfile -t started < <(tagged_pids)
    end_processes "${started[@]}"
    if [[ -n $portavo_pid ]]; then
        wait "$portavo_pid" 2>/dev/null || true
    fi
    [[ -n $wm_pid ]] && end_processes "$wm_pid"
    [[ -n $xvfb_pid ]] && end_processes "$xvfb_pid"
    wait 2>/dev/null || true
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Waits until the command succeeds, at most $timeout seconds.
wait_until() {
    local what=$1
    shift
    local deadline=$((SECONDS + timeout))
    until "$@" >/dev/null; do
        ((SECONDS < deadline)) || fail "timed out after ${timeout}s waiting for $what"
        sleep 0.1
    done
}

# --- a private X server on a free display, and a window manager -------------------------------
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_until "the X server" test -s "$work/display"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
log "X server on $DISPLAY"

has_wm=false
if command -v openbox >/dev/null; then
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    wait_until "the window manager" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
    has_wm=true
fi

# The programs see only what this run gives them, not the caller's desktop settings.
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI QT_QPA_PLATFORMTHEME
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir "$work/elsewhere"

# --- helpers on windows and processes ----------------------------------------------------------

# Process ids, one a line and sorted, of the visible windows whose title is exactly $1.
pids_of() {
    local wid
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | while read -r wid; do
        xdotool getwindowpid "$wid" 2>/dev/null || true
    done | sort -u
}
count_is() { [[ $(pids_of "$1" | grep -c .) -eq $2 ]]; }
window_of_pid() {
    local wid
    for wid in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
        if [[ $(xdotool getwindowpid "$wid" 2>/dev/null) == "$2" ]]; then
            echo "$wid"
            return 0
        fi
    done
    return 1
}
alive() { [[ -e /proc/$1 && $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) != Z ]]; }
ended() { ! alive "$1"; }

# Brings the window to the front and clicks at a point given in the window's own layout units
# ($2, $3) of a client area $4 wide: the scale is whatever the window's real width says.
click_in() {
    local wid=$1 x=$2 y=$3 layout_width=$4 info left top width
    if [[ $has_wm == true ]]; then
        xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || xdotool windowraise "$wid"
    else
        xdotool windowraise "$wid"
    fi
    info=$(xwininfo -id "$wid")
    left=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    top=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    width=$(awk '/Width:/ {print $2}' <<<"$info")
    read -r x y < <(awk -v l="$left" -v t="$top" -v w="$width" -v lw="$layout_width" \
        -v x="$x" -v y="$y" 'BEGIN { s = w / lw; printf "%d %d\n", l + x * s, t + y * s }')
    # The server handles the motion before the press, so the press lands at the new position.
    xdotool mousemove "$x" "$y" click 1
}

# Centres of Portavo's buttons in its 524-pixel-wide window.
declare -A button_x=([象棋]=448 [猜拳]=448 [Lorvex]=448 [離開]=452)
declare -A button_y=([象棋]=48 [猜拳]=184 [Lorvex]=100 [離開]=304)
click_portavo() {
    local wid
    wid=$(window_of_pid '遊戲小品-Velmora' "$portavo_pid") || fail "Portavo's window is gone"
    click_in "$wid" "${button_x[$1]}" "${button_y[$1]}" 524
}

# Checks that process $1 is the program file $2 of the folder, started with no arguments.
check_program() {
    local pid=$1 file=$2 exe expected argc
    exe=$(readlink -f "/proc/$pid/exe")
    expected=$(readlink -f "$bin_dir/$file")
    [[ $exe == "$expected" ]] || fail "process $pid is $exe, not $expected"
    argc=$(tr -cd '\0' <"/proc/$pid/cmdline" | wc -c)
    [[ $argc -eq 1 ]] || fail "$file (process $pid) got arguments: $(tr '\0' ' ' <"/proc/$pid/cmdline")"
    [[ $pid != "$portavo_pid" ]] || fail "$file runs in the launcher's process"
}

# --- the run -----------------------------------------------------------------------------------
log "starting $bin_dir/Portavo from $work/elsewhere"
(cd "$work/elsewhere" && VELMORA_E2E_TAG=$tag exec "$bin_dir/Portavo") >"$work/programs.log" 2>&1 &
portavo_pid=$!
wait_until "Portavo's window" window_of_pid '遊戲小品-Velmora' "$portavo_pid"

declare -A caption=([象棋]='Torvella v1.0' [猜拳]='Quibbet' [Lorvex]='Lorvex')
declare -A first_pid
for program in 象棋 猜拳 Lorvex; do
    click_portavo "$program"
    wait_until "the window \"${caption[$program]}\"" count_is "${caption[$program]}" 1
    first_pid[$program]=$(pids_of "${caption[$program]}")
    check_program "${first_pid[$program]}" "$program"
    log "$program: window \"${caption[$program]}\" of process ${first_pid[$program]}"
done
[[ $(printf '%s\n' "${first_pid[@]}" | sort -u | wc -l) -eq 3 ]] ||
    fail "the three programs do not run as three processes: ${first_pid[*]}"

click_portavo Lorvex
wait_until "a second Lorvex window" count_is Lorvex 2
mapfile -t lorvex_pids < <(pids_of Lorvex)
second_lorvex=""
for pid in "${lorvex_pids[@]}"; do
    [[ $pid != "${first_pid[Lorvex]}" ]] && second_lorvex=$pid
done
[[ -n $second_lorvex ]] || fail "the second click on Lorvex started no second process"
check_program "$second_lorvex" Lorvex
log "Lorvex again: process $second_lorvex"

click_portavo 離開
wait_until "Portavo to end" ended "$portavo_pid"
portavo_status=0
wait "$portavo_pid" || portavo_status=$?
portavo_pid=""
[[ $portavo_status -eq 0 ]] || fail "Portavo ended with status $portavo_status"
log "Portavo ended on 離開"
sleep 0.5
for program in 象棋 猜拳 Lorvex; do
    alive "${first_pid[$program]}" || fail "$program ended with the launcher"
    window_of_pid "${caption[$program]}" "${first_pid[$program]}" >/dev/null ||
        fail "$program's window went away with the launcher"
done
alive "$second_lorvex" || fail "the second Lorvex ended with the launcher"
log "象棋, 猜拳 and both Lorvex still run"

# Lorvex's own button (97 x 41 at 560, 464 of its 672-pixel-wide window) ends that copy only.
wid=$(window_of_pid Lorvex "$second_lorvex") || fail "the second Lorvex has no window"
click_in "$wid" 608 484 672
wait_until "the second Lorvex to end on 結束離開" ended "$second_lorvex"
for program in 象棋 猜拳 Lorvex; do
    alive "${first_pid[$program]}" || fail "$program ended when a Lorvex was closed"
done
log "結束離開 ended that Lorvex alone"

passed=true
log "PASS"
