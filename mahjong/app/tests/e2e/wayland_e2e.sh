#!/usr/bin/env bash
# Runs a test program under a private, headless Wayland compositor (Debian's weston) with Qt's
# Wayland platform. Skips (77) when weston or Qt's Wayland plugin is missing. Ends exactly the
# compositor it started.
# Usage: wayland_e2e.sh TEST_PROGRAM [ARGS...]
set -euo pipefail
unset DISPLAY XAUTHORITY WAYLAND_DISPLAY
program=$1
shift
timeout=${E2E_TIMEOUT:-30}

if ! command -v weston >/dev/null; then
    echo "SKIP: weston is not installed (tools/setup-deps --test installs it)"
    exit 77
fi
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
if ! ls "$plugins"/platforms/libqwayland-generic.so >/dev/null 2>&1; then
    echo "SKIP: Qt's Wayland platform (qt6-wayland) is not installed"
    exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-wayland.XXXXXX")
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket="velmora-$$"
weston_pid=""
cleanup() {
    local status=$?
    if [[ -n $weston_pid ]]; then
        kill -TERM "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
    fi
    if [[ $status -ne 0 ]]; then
        tail -n 20 "$work/weston.log" >&2 2>/dev/null || true
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --width=1280 \
    --height=1024 >"$work/weston.log" 2>&1 &
weston_pid=$!
deadline=$((SECONDS + timeout))
until [[ -S $XDG_RUNTIME_DIR/$socket ]]; do
    ((SECONDS < deadline)) || { echo "FAIL: weston did not start" >&2; exit 1; }
    kill -0 "$weston_pid" 2>/dev/null || { echo "FAIL: weston ended" >&2; exit 1; }
    sleep 0.1
done

WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$program" "$@"
