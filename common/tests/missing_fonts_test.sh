#!/usr/bin/env bash
# Each program, started with a fontconfig setup that hides one or both of the Arphic faces, says
# once on standard error which faces are missing and which Debian package brings them; with the
# faces it needs in place it says nothing.
# Usage: missing_fonts_test.sh BIN_DIR
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/e2e/session.sh"
bin=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/missing-fonts.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A setup that is the system's, less the files named.
hide() {
    local name=$1
    shift
    {
        echo '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>'
        echo '<include ignore_missing="yes">/etc/fonts/fonts.conf</include>'
        echo '<selectfont><rejectfont>'
        for file in "$@"; do echo "<glob>*/$file</glob>"; done
        echo '</rejectfont></selectfont></fontconfig>'
    } >"$work/$name.conf"
}
hide none
hide ukai ukai.ttc
hide uming uming.ttc
hide both ukai.ttc uming.ttc

failures=0
started_or_ended() { grep -q "show requested" "$1" || ! e2e_alive "$2"; }
# program | hidden | the packages the notice names (- for no notice)
while read -r program hidden expected; do
    err="$work/$program-$hidden.err"
    # The trace's "show requested" comes once the start-up check has spoken.
    QT_QPA_PLATFORM=offscreen FONTCONFIG_FILE="$work/$hidden.conf" VELMORA_STARTUP_TRACE=1 \
        "$bin/$program" >/dev/null 2>"$err" &
    pid=$!
    e2e_poll "$e2e_timeout" started_or_ended "$err" "$pid" || true
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    notices=$(grep -c "^$program: 缺少字型" "$err" || true)
    english=$(grep -c "^Missing font" "$err" || true)
    named=$(grep -o "fonts-arphic-u[a-z]*" "$err" | sort -u | paste -sd ' ' || true)
    if e2e_sanitizer_report "$err"; then
        echo "FAIL $program ($hidden hidden): a sanitizer reported"
        cat "$err"
        failures=$((failures + 1))
    elif ! grep -q "show requested" "$err"; then
        echo "FAIL $program ($hidden hidden): did not start"
        cat "$err"
        failures=$((failures + 1))
    elif [[ $expected == - ]]; then
        if [[ $notices -ne 0 || $english -ne 0 ]]; then
            echo "FAIL $program ($hidden hidden): a notice although nothing it needs is missing"
            failures=$((failures + 1))
        else
            echo "ok   $program ($hidden hidden): no notice"
        fi
    elif [[ $notices -ne 1 || $english -ne 1 || $named != "$expected" ]]; then
        echo "FAIL $program ($hidden hidden): $notices notices naming '$named', want one naming '$expected'"
        cat "$err"
        failures=$((failures + 1))
    else
        echo "ok   $program ($hidden hidden): $named"
    fi
done <<'ROWS'
象棋 none -
象棋 ukai -
象棋 uming fonts-arphic-uming
猜拳 uming fonts-arphic-uming
猜拳 both fonts-arphic-uming
Portavo none -
Portavo ukai fonts-arphic-ukai
Portavo both fonts-arphic-ukai fonts-arphic-uming
Lorvex uming fonts-arphic-uming
Lorvex ukai fonts-arphic-ukai
ROWS
exit $((failures > 0))
