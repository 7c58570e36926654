#!/usr/bin/env bash
# Runs a test program under a private, headless Wayland compositor (Debian's weston) with Qt's
# Wayland platform. Skips (77) when weston or Qt's Wayland plugin is missing. Ends exactly the
# compositor it started.
# Usage: wayland_e2e.sh TEST_PROGRAM [ARGS...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../../../tools/e2e/session.sh"
program=$1
shift

if ! command -v weston >/dev/null; then
    echo "SKIP: weston is not installed (tools/setup-deps --test installs it)"
    exit 77
fi
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
if ! ls "$plugins"/platforms/libqwayland-generic.so >/dev/null 2>&1; then
    echo "SKIP: Qt's Wayland platform (qt6-wayland) is not installed"
    exit 77
fi

e2e_init wayland
e2e_start_weston --width=1280 --height=1024
WAYLAND_DISPLAY=$e2e_wayland_socket QT_QPA_PLATFORM=wayland "$program" "$@"
