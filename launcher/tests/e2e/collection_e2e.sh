#!/usr/bin/env bash
# The collection as a user runs it: starts Portavo from another working directory on a private
# X server with a window manager, clicks its buttons and checks that 象棋, 猜拳 and Lorvex come up
# as separate processes (a second click a second process), that 離開 ends only the launcher and
# that Lorvex's button ends Lorvex. Ends exactly the processes it started.
#
# Usage: collection_e2e.sh [FOLDER]   FOLDER holds Portavo, Lorvex, 象棋 and 猜拳
#                                     (default: the build's bin folder)
# Environment: E2E_TIMEOUT  seconds to wait for any one thing (see tools/e2e/session.sh)
#              E2E_KEEP     a folder to keep logs and a screenshot in when the run fails
set -euo pipefail
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$script_dir/../../../tools/e2e/session.sh"
bin_dir=${1:-$script_dir/../../../build/bin}

e2e_require Xvfb xdotool xwininfo xprop
[[ -d $bin_dir ]] || e2e_fail "no folder $bin_dir"
bin_dir=$(cd "$bin_dir" && pwd -P)
for program in Portavo Lorvex 象棋 猜拳; do
    [[ -x $bin_dir/$program ]] || e2e_fail "$bin_dir/$program is missing or not executable"
done

e2e_init e2e
work=$e2e_work
portavo_pid=""
e2e_show_log_on_failure "output of the programs" "$work/programs.log"
e2e_on_failure() {
    echo "--- windows on the display:" >&2
    xdotool search --onlyvisible --name '.' 2>/dev/null | while read -r wid; do
        echo "  $wid pid=$(xdotool getwindowpid "$wid" 2>/dev/null) $(xdotool getwindowname "$wid" 2>/dev/null)" >&2
    done || true
    if [[ -n ${E2E_KEEP:-} ]]; then
        mkdir -p "$E2E_KEEP"
        cp "$work"/*.log "$E2E_KEEP"/ 2>/dev/null || true
        if command -v import >/dev/null; then
            import -window root "$E2E_KEEP/screen.png" 2>/dev/null || true
        fi
    fi
}

# --- a private X server on a free display, and a window manager -------------------------------
e2e_start_x
e2e_log "X server on $DISPLAY"
has_wm=false
if command -v openbox >/dev/null; then
    e2e_start_wm
    has_wm=true
fi
e2e_plain_qt_on_x
mkdir "$work/elsewhere"

# --- helpers on windows and processes ----------------------------------------------------------

pids_of() { e2e_pids_titled "$@"; }
count_is() { [[ $(pids_of "$1" | grep -c .) -eq $2 ]]; }
window_of_pid() { e2e_window_of "$@"; }
alive() { e2e_alive "$1"; }
ended() { ! alive "$1"; }

# Brings the window to the front and clicks at a point given in the window's own layout units
# ($2, $3) of a client area $4 wide: the scale is whatever the window's real width says.
click_in() {
    local wid=$1 x=$2 y=$3 layout_width=$4 left top width
    if [[ $has_wm == true ]]; then
        xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || xdotool windowraise "$wid"
    else
        xdotool windowraise "$wid"
    fi
    read -r left top width _ < <(e2e_geometry "$wid")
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
    wid=$(window_of_pid '遊戲小品-Velmora' "$portavo_pid") || e2e_fail "Portavo's window is gone"
    click_in "$wid" "${button_x[$1]}" "${button_y[$1]}" 524
}

# Checks that process $1 is the program file $2 of the folder, started with no arguments.
check_program() {
    local pid=$1 file=$2 exe expected argc
    exe=$(readlink -f "/proc/$pid/exe")
    expected=$(readlink -f "$bin_dir/$file")
    [[ $exe == "$expected" ]] || e2e_fail "process $pid is $exe, not $expected"
    argc=$(tr -cd '\0' <"/proc/$pid/cmdline" | wc -c)
    [[ $argc -eq 1 ]] || e2e_fail "$file (process $pid) got arguments: $(tr '\0' ' ' <"/proc/$pid/cmdline")"
    [[ $pid != "$portavo_pid" ]] || e2e_fail "$file runs in the launcher's process"
}

# --- the run -----------------------------------------------------------------------------------
e2e_log "starting $bin_dir/Portavo from $work/elsewhere"
(cd "$work/elsewhere" && exec "$bin_dir/Portavo") >"$work/programs.log" 2>&1 &
portavo_pid=$!
e2e_watch Portavo "$portavo_pid"
e2e_wait_until "Portavo's window" window_of_pid '遊戲小品-Velmora' "$portavo_pid"

declare -A caption=([象棋]='Torvella v1.0' [猜拳]='Quibbet' [Lorvex]='Lorvex')
declare -A first_pid
for program in 象棋 猜拳 Lorvex; do
    click_portavo "$program"
    e2e_wait_until "the window \"${caption[$program]}\"" count_is "${caption[$program]}" 1
    first_pid[$program]=$(pids_of "${caption[$program]}")
    check_program "${first_pid[$program]}" "$program"
    e2e_watch "$program" "${first_pid[$program]}"
    e2e_log "$program: window \"${caption[$program]}\" of process ${first_pid[$program]}"
done
[[ $(printf '%s\n' "${first_pid[@]}" | sort -u | wc -l) -eq 3 ]] ||
    e2e_fail "the three programs do not run as three processes: ${first_pid[*]}"

click_portavo Lorvex
e2e_wait_until "a second Lorvex window" count_is Lorvex 2
mapfile -t lorvex_pids < <(pids_of Lorvex)
second_lorvex=""
for pid in "${lorvex_pids[@]}"; do
    [[ $pid != "${first_pid[Lorvex]}" ]] && second_lorvex=$pid
done
[[ -n $second_lorvex ]] || e2e_fail "the second click on Lorvex started no second process"
check_program "$second_lorvex" Lorvex
e2e_watch "the second Lorvex" "$second_lorvex"
e2e_log "Lorvex again: process $second_lorvex"

e2e_unwatch "$portavo_pid"
click_portavo 離開
e2e_wait_until "Portavo to end" ended "$portavo_pid"
portavo_status=0
wait "$portavo_pid" || portavo_status=$?
portavo_pid=""
[[ $portavo_status -eq 0 ]] || e2e_fail "Portavo ended with status $portavo_status"
e2e_log "Portavo ended on 離開"
# The launcher is gone for good (waited for): whatever it did to the programs on its way out has
# reached them, so each must run on with no fatal signal waiting for it.
for program in 象棋 猜拳 Lorvex; do
    e2e_steady "${first_pid[$program]}" || e2e_fail "$program ended with the launcher"
    window_of_pid "${caption[$program]}" "${first_pid[$program]}" >/dev/null ||
        e2e_fail "$program's window went away with the launcher"
done
e2e_steady "$second_lorvex" || e2e_fail "the second Lorvex ended with the launcher"
e2e_log "象棋, 猜拳 and both Lorvex still run"

# Lorvex's own button (97 x 41 at 560, 464 of its 672-pixel-wide window) ends that copy only.
wid=$(window_of_pid Lorvex "$second_lorvex") || e2e_fail "the second Lorvex has no window"
e2e_unwatch "$second_lorvex"
click_in "$wid" 608 484 672
e2e_wait_until "the second Lorvex to end on 結束離開" ended "$second_lorvex"
for program in 象棋 猜拳 Lorvex; do
    alive "${first_pid[$program]}" || e2e_fail "$program ended when a Lorvex was closed"
done
e2e_log "結束離開 ended that Lorvex alone"

e2e_log "PASS"
