#!/usr/bin/env bash
# The four programs started where no display can be reached: each must say so in one line, in
# Chinese and English, on standard error and exit with status 1 (not abort). The same programs
# on the offscreen platform, which needs no display, must come up as before.
# Usage: no_display_test.sh BIN_DIR
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/e2e/session.sh"
bin_dir=$1
programs=(Portavo Lorvex 象棋 猜拳)
fail() { e2e_check_fail "$@"; }
e2e_init no-display
work=$e2e_work
pids=()

# An X display number nobody serves here.
free=600
while [[ -e /tmp/.X11-unix/X$free || -e /tmp/.X$free-lock ]]; do
    free=$((free + 1))
done

# Each setting: a name, then the environment of the start. Nothing of the caller's session
# comes along but the sanitizers' options of the test run itself.
keep=()
for option in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS TSAN_OPTIONS; do
    if [[ -n ${!option:-} ]]; then
        keep+=("$option=${!option}")
    fi
done
settings=(
    "wrong DISPLAY|DISPLAY=:$free"
    "no DISPLAY|"
    "Wayland session without a compositor|XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR=$work/runtime WAYLAND_DISPLAY=wayland-none"
    "Wayland asked for, none runs|QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR=$work/runtime DISPLAY=:$free"
)
for setting in "${settings[@]}"; do
    name=${setting%%|*}
    read -r -a vars <<<"${setting#*|}"
    for program in "${programs[@]}"; do
        out="$work/out" err="$work/err"
        env -i PATH="$PATH" HOME="$work" "${keep[@]}" "${vars[@]}" timeout 20 "$bin_dir/$program" >"$out" 2>"$err"
        status=$?
        lines=$(wc -l <"$err")
        if [[ $status -ne 1 ]]; then
            fail "$program, $name: exit status $status, not 1: $(cat "$err")"
        elif [[ $lines -ne 1 ]]; then
            fail "$program, $name: $lines lines on standard error, not one: $(cat "$err")"
        elif ! grep -qF "$program：連不上任何顯示畫面" "$err" \
            || ! grep -qF "$program: cannot reach a display" "$err"; then
            fail "$program, $name: the line does not say it in Chinese and English: $(cat "$err")"
        elif [[ -s $out ]]; then
            fail "$program, $name: wrote to standard output: $(cat "$out")"
        else
            echo "ok   $program, $name: $(cat "$err")"
        fi
    done
done

# The offscreen platform needs no display: the programs start, paint their window (the start-up
# trace says when its first expose has been handled) and keep running until ended.
for program in "${programs[@]}"; do
    : >"$work/$program.err"
    env -i PATH="$PATH" HOME="$work" "${keep[@]}" VELMORA_E2E_TAG="$e2e_tag" \
        QT_QPA_PLATFORM=offscreen VELMORA_STARTUP_TRACE=1 "$bin_dir/$program" \
        >/dev/null 2>"$work/$program.err" &
    pids+=($!)
done
painted_or_ended() { grep -q "expose handled" "$1" || ! e2e_alive "$2"; }
for i in "${!programs[@]}"; do
    err="$work/${programs[$i]}.err"
    e2e_poll "$e2e_timeout" painted_or_ended "$err" "${pids[$i]}"
    if ! e2e_alive "${pids[$i]}"; then
        e2e_how_ended "${pids[$i]}"
        fail "${programs[$i]}, offscreen: $e2e_how ($(grep -v '^startup ' "$err"))"
    elif ! grep -q "expose handled" "$err"; then
        fail "${programs[$i]}, offscreen: no window painted within ${e2e_timeout}s"
    else
        echo "ok   ${programs[$i]}, offscreen: painted, running"
    fi
done
e2e_end_processes "${pids[@]}"
for program in "${programs[@]}"; do
    if e2e_sanitizer_report "$work/$program.err"; then
        fail "$program, offscreen: a sanitizer reported: $(grep -v '^startup ' "$work/$program.err" | head -40)"
    fi
done

e2e_checks_done
