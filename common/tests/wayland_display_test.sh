#!/usr/bin/env bash
# The display check must let the programs through to a Wayland compositor: on a private,
# headless weston, with no X display at all, each of the four programs opens its window when the
# session says Wayland, when only WAYLAND_DISPLAY does (a compositor started from a console) and
# when QT_QPA_PLATFORM asks for it. Ends what it started.
# Usage: wayland_display_test.sh BIN_DIR
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/e2e/session.sh"
bin_dir=$1
programs=(Portavo Lorvex 象棋 猜拳)
fail() { e2e_check_fail "$@"; }
e2e_require weston

e2e_init wayland-display
work=$e2e_work
# The compositor sees nothing of the caller's session.
e2e_start_service "the compositor" weston env -i PATH="$PATH" HOME="$work" \
    XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" VELMORA_E2E_TAG="$e2e_tag" weston \
    --backend=headless-backend.so --socket=velmora-$$ --idle-time=0
e2e_wait_until "the compositor" test -S "$XDG_RUNTIME_DIR/velmora-$$"
socket=velmora-$$

# The client's protocol log shows the moment its window gets a title: then it is up.
settings=(
    "Wayland session|XDG_SESSION_TYPE=wayland"
    "Wayland display outside a Wayland session|XDG_SESSION_TYPE=tty"
    "QT_QPA_PLATFORM=wayland|QT_QPA_PLATFORM=wayland"
)
# Up, or ended without a window.
up_or_ended() { grep -q 'xdg_toplevel@[0-9]*\.set_title' "$1" || ! e2e_alive "$2"; }
for index in "${!settings[@]}"; do
    setting=${settings[$index]}
    name=${setting%%|*}
    read -r -a vars <<<"${setting#*|}"
    for program in "${programs[@]}"; do
        # A log of this start alone, made before it: the child opens it for itself only after
        # the fork, and the poll must not read what an earlier start left there.
        err="$work/$program.$index.err"
        : >"$err"
        env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
            WAYLAND_DISPLAY="$socket" VELMORA_E2E_TAG="$e2e_tag" WAYLAND_DEBUG=client "${vars[@]}" \
            "$bin_dir/$program" >/dev/null 2>"$err" &
        program_pid=$!
        e2e_poll "$e2e_timeout" up_or_ended "$err" "$program_pid"
        if ! grep -q 'xdg_toplevel@[0-9]*\.set_title' "$err"; then
            e2e_how_ended "$program_pid"
            fail "$program, $name: no window on Wayland (the program: $e2e_how)"
            e2e_show_log_on_failure "$program, $name" "$err" 15
        elif grep -qF "cannot reach a display" "$err"; then
            fail "$program, $name: said there was no display"
        else
            echo "ok   $program, $name: window up"
        fi
        kill "$program_pid" 2>/dev/null
        wait "$program_pid" 2>/dev/null
    done
done

e2e_checks_done
