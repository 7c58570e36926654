#!/usr/bin/env bash
# The display check must let the programs through to a Wayland compositor: on a private,
# headless weston, with no X display at all, each of the four programs opens its window when the
# session says Wayland, when only WAYLAND_DISPLAY does (a compositor started from a console) and
# when QT_QPA_PLATFORM asks for it. Ends what it started.
# Usage: wayland_display_test.sh BIN_DIR
set -uo pipefail
bin_dir=$1
programs=(Portavo Lorvex 象棋 猜拳)
timeout=${E2E_TIMEOUT:-30}
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
for tool in weston timeout; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is not installed (tools/setup-deps --test installs it)" >&2
        exit 1
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-wayland.XXXXXX")
chmod 700 "$work"
weston_pid=""
program_pid=""
cleanup() {
    [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null
    [[ -n $weston_pid ]] && kill "$weston_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

socket=velmora-$$
env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work" \
    weston --backend=headless-backend.so --socket="$socket" --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
for ((i = 0; i < timeout * 10; i++)); do
    [[ -S $work/$socket ]] && break
    sleep 0.1
done
if [[ ! -S $work/$socket ]]; then
    cat "$work/weston.log" >&2
    echo "FAIL: weston did not come up" >&2
    exit 1
fi

# The client's protocol log shows the moment its window gets a title: then it is up.
settings=(
    "Wayland session|XDG_SESSION_TYPE=wayland"
    "Wayland display outside a Wayland session|XDG_SESSION_TYPE=tty"
    "QT_QPA_PLATFORM=wayland|QT_QPA_PLATFORM=wayland"
)
for setting in "${settings[@]}"; do
    name=${setting%%|*}
    read -r -a vars <<<"${setting#*|}"
    for program in "${programs[@]}"; do
        err="$work/$program.err"
        env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work" WAYLAND_DISPLAY="$socket" \
            WAYLAND_DEBUG=client "${vars[@]}" "$bin_dir/$program" >/dev/null 2>"$err" &
        program_pid=$!
        up=false
        for ((i = 0; i < timeout * 10; i++)); do
            if grep -q 'xdg_toplevel@[0-9]*\.set_title' "$err"; then
                up=true
                break
            fi
            kill -0 "$program_pid" 2>/dev/null || break
            sleep 0.1
        done
        if ! $up; then
            fail "$program, $name: no window on Wayland: $(grep -v '^\[' "$err" | head -5)"
        elif grep -qF "cannot reach a display" "$err"; then
            fail "$program, $name: said there was no display"
        else
            echo "ok   $program, $name: window up"
        fi
        kill "$program_pid" 2>/dev/null
        wait "$program_pid" 2>/dev/null
        program_pid=""
    done
done

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
