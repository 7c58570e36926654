#!/usr/bin/env bash
# Runs the collection from the unpacked package (left in ROOT by the package test) under Xvfb:
# first Portavo by its name on PATH, through the link in usr/bin, which must still find the
# games in the program folder; then the collection's click-through on that folder.
# Usage: package_e2e_test.sh ROOT COLLECTION_E2E_SCRIPT
set -euo pipefail
source "$(dirname "$0")/common.sh"
root=$1 e2e=$2
require_tools Xvfb xdotool xwininfo xprop timeout

program_dir="$root/usr/$PROGRAM_DIR"
if [[ ! -x $program_dir/Portavo ]]; then
    echo "FAIL: no unpacked package in $root (the packaging_package test leaves it there)" >&2
    exit 1
fi
if [[ ! -f $e2e ]]; then
    echo "FAIL: the collection's end-to-end script $e2e is missing" >&2
    exit 1
fi

scratch=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# A server of our own: -displayfd picks a free display, so parallel tests do not collide.
mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
pids+=($!)
if ! read -r -t 20 display <"$scratch/display"; then
    cat "$scratch/xvfb.log" >&2
    echo "FAIL: Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=":$display"

# Waits for a top-level window whose whole title is $1 and prints its id.
window_titled() {
    timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}

PATH="$root/usr/bin:$PATH" Portavo >"$scratch/portavo.log" 2>&1 &
pids+=($!)
if ! launcher=$(window_titled "$LAUNCHER_CAPTION") || [[ -z $launcher ]]; then
    cat "$scratch/portavo.log" >&2
    echo "FAIL: Portavo started from PATH shows no window '$LAUNCHER_CAPTION'" >&2
    exit 1
fi
echo "Portavo from PATH: window $launcher"

# The button 象棋Lorvex, 97 x 41 at (400, 80) in the launcher's client area.
xdotool mousemove --sync --window "$launcher" 448 100 click 1
if ! viewer=$(window_titled Lorvex) || [[ -z $viewer ]]; then
    cat "$scratch/portavo.log" >&2
    echo "FAIL: the launcher started from the link did not start Lorvex" >&2
    exit 1
fi
viewer_pid=$(xdotool getwindowpid "$viewer")
pids+=("$viewer_pid")
started=$(readlink -f "/proc/$viewer_pid/exe")
[[ $started == "$(readlink -f "$program_dir/Lorvex")" ]] \
    || fail "the launcher started $started, not the Lorvex beside it"
echo "Lorvex started from $started"
kill "${pids[@]:1}" 2>/dev/null || true

echo "--- collection click-through on $program_dir"
if ! bash "$e2e" "$program_dir"; then
    fail "the collection's end-to-end run on the unpacked package failed"
fi
finish
