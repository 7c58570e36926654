#!/usr/bin/env bash
# Runs the collection from the unpacked package (left in ROOT by the package test) under Xvfb:
# first Portavo by its name on PATH, through the link in usr/games, which must still find the
# games in the program folder; then the collection's click-through on that folder.
# Usage: package_e2e_test.sh ROOT COLLECTION_E2E_SCRIPT
set -euo pipefail
source "$(dirname "$0")/common.sh"
root=$1 e2e=$2
require_tools Xvfb xdotool xwininfo xprop dbus-daemon

program_dir="$root/usr/$PROGRAM_DIR"
if [[ ! -x $program_dir/Portavo ]]; then
    echo "FAIL: no unpacked package in $root (the packaging_package test leaves it there)" >&2
    exit 1
fi
if [[ ! -f $e2e ]]; then
    echo "FAIL: the collection's end-to-end script $e2e is missing" >&2
    exit 1
fi

e2e_init package-e2e
scratch=$e2e_work
e2e_show_log_on_failure "output of Portavo" "$scratch/portavo.log"
e2e_start_x

# A top-level window whose whole title is $1.
window_titled() { xdotool search --onlyvisible --name "^$1\$" | head -n 1 | grep .; }

PATH="$root/usr/games:$PATH" Portavo >"$scratch/portavo.log" 2>&1 &
e2e_watch Portavo $!
e2e_wait_until "Portavo started from PATH to show its window '$LAUNCHER_CAPTION'" \
    window_titled "$LAUNCHER_CAPTION"
launcher=$(window_titled "$LAUNCHER_CAPTION")
echo "Portavo from PATH: window $launcher"

# The button 象棋Lorvex, 97 x 41 at (400, 80) in the launcher's client area.
xdotool mousemove --sync --window "$launcher" 448 100 click 1
e2e_wait_until "Lorvex, started by the launcher from the link" window_titled Lorvex
viewer=$(window_titled Lorvex)
viewer_pid=$(xdotool getwindowpid "$viewer")
started=$(readlink -f "/proc/$viewer_pid/exe")
[[ $started == "$(readlink -f "$program_dir/Lorvex")" ]] \
    || fail "the launcher started $started, not the Lorvex beside it"
echo "Lorvex started from $started"
mapfile -t programs < <(e2e_tagged_pids | grep -vxF "${e2e_service_pids[0]}")
e2e_end_processes "${programs[@]}"

echo "--- collection click-through on $program_dir"
if ! bash "$e2e" "$program_dir"; then
    fail "the collection's end-to-end run on the unpacked package failed"
fi
finish
