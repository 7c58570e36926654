#!/usr/bin/env bash
# The programs as a blind player hears them, end to end: the real screen reader (Orca) on a
# private X server with a window manager, a session bus and the accessibility bus, its speech
# going through speech-dispatcher to a module that writes every utterance to a file. orca_play.py
# plays two rounds of 象棋 and ten hands of 猜拳 with key presses only and checks what was said;
# then Lorvex is opened, its first sentence must be heard and its paragraphs read with the caret;
# last, 象棋's help window is read line by line. Ends exactly what it started.
#
# Usage: orca_e2e.sh [FOLDER]   FOLDER holds the programs (default: the build's bin folder)
# Environment: E2E_TIMEOUT  seconds to wait for any one thing (see tools/e2e/session.sh)
set -euo pipefail
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$script_dir/../../../../tools/e2e/session.sh"
bin_dir=${1:-$script_dir/../../../../build/bin}
python=/usr/bin/python3
orca=/usr/bin/orca

e2e_require Xvfb xdotool xprop openbox speech-dispatcher "$python" "$orca"
"$python" -c 'import pyatspi, speechd' 2>/dev/null ||
    e2e_fail "python3-pyatspi or python3-speechd is not installed"
[[ -d /usr/lib/speech-dispatcher-modules && -x /usr/lib/speech-dispatcher-modules/sd_generic ]] ||
    e2e_fail "speech-dispatcher's generic module is missing"
for program in 象棋 猜拳 Lorvex; do
    [[ -x $bin_dir/$program ]] || e2e_fail "$bin_dir/$program is missing or not executable"
done
bin_dir=$(cd "$bin_dir" && pwd -P)

e2e_init orca
work=$e2e_work
# ORCA_E2E_KEEP=DIR keeps the transcript and Orca's own log of a failed run there.
e2e_on_failure() {
    [[ -n ${ORCA_E2E_KEEP:-} ]] && cp "$work/speech.txt" "$work/orca-debug.txt" "$ORCA_E2E_KEEP/" 2>/dev/null
    return 0
}
e2e_show_log_on_failure "output of the programs" "$work/programs.log"

e2e_start_x
e2e_start_wm
e2e_start_a11y_bus
e2e_log "X server on $DISPLAY, accessibility bus up"

# --- speech: speech-dispatcher whose only module appends each utterance to the transcript ---------
transcript=$work/speech.txt
: >"$transcript"
mkdir -p "$work/speechd/modules" "$work/speechd-log"
cat >"$work/speechd/speechd.conf" <<CONF
CommunicationMethod "unix_socket"
SocketPath "default"
LogLevel 3
LogDir "$work/speechd-log"
DefaultLanguage "zh"
DefaultModule transcript
AudioOutputMethod "libao"
AddModule "transcript" "sd_generic" "transcript.conf"
CONF
# One line per utterance, in UTF-8 whatever language the screen reader asks for.
cat >"$work/speechd/modules/transcript.conf" <<CONF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> $transcript"
GenericDefaultCharset "utf-8"
GenericLanguage "zh" "zh" "utf-8"
GenericLanguage "zh-tw" "zh" "utf-8"
GenericLanguage "en" "en" "utf-8"
AddVoice "zh" "MALE1" "zh"
GenericStripPunctChars ""
GenericMaxChunkLength 100000
CONF
LANG=C.UTF-8 e2e_start_service "speech-dispatcher" speechd \
    speech-dispatcher --run-single --timeout 0 --config-dir "$work/speechd"
e2e_wait_until "speech-dispatcher's socket" test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock"

# --- the screen reader: a private copy under a name of this run's own ------------------------------
# Stock Orca names itself "orca" and refuses to start while another process of that name runs
# (with --replace it kills them all): parallel runs would meet. The copy names itself after this run.
orca_name=vorca$$
sed -e "s/setProcessName('orca')/setProcessName('$orca_name')/" \
    -e "s/-x orca'/-x $orca_name'/" "$orca" >"$work/$orca_name"
grep -q "$orca_name" "$work/$orca_name" || e2e_fail "could not make a private copy of Orca"
chmod +x "$work/$orca_name"
# A Chinese voice; Orca's own words in Traditional Chinese.
mkdir -p "$work/orca-prefs"
cat >"$work/orca-prefs/user-settings.conf" <<JSON
{"general": {"voices": {"default": {"family": {"name": "zh", "lang": "zh", "dialect": "tw",
  "variant": null}, "established": true}}, "enableTutorialMessages": false,
  "profile": ["Default", "default"], "activeProfile": ["Default", "default"],
  "startingProfile": ["Default", "default"]},
 "profiles": {"default": {"profile": ["Default", "default"], "pronunciations": {},
  "keybindings": {}}}, "pronunciations": {}, "keybindings": {}}
JSON
# Its own log of every event only when asked for: it slows the screen reader down.
orca_debug=()
[[ -n ${ORCA_E2E_KEEP:-} ]] && orca_debug=(--debug-file="$work/orca-debug.txt")
LANGUAGE=zh_TW LANG=C.UTF-8 e2e_start_service "Orca" orca \
    "$work/$orca_name" --user-prefs "$work/orca-prefs" "${orca_debug[@]}"
e2e_show_log_on_failure "what Orca said" "$transcript" 60
orca_started() { grep -q "螢幕閱讀器開啟" "$transcript"; }
e2e_wait_until "Orca to start speaking" orca_started
e2e_log "Orca runs as $orca_name"

# --- the programs ---------------------------------------------------------------------------------
e2e_plain_qt_on_x
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
play() {
    E2E_TIMEOUT=$e2e_timeout "$python" "$script_dir/orca_play.py" "$@" "$transcript" "$mark" ||
        e2e_fail "$1 with Orca failed"
}
# Starts PROGRAM (with the variables of program_env), waits for its window titled TITLE and gives
# it the keyboard; sets program_pid, and mark to the transcript's length before it started.
program_env=()
start_program() {
    local program=$1 title=$2 wid
    mark=$(wc -l <"$transcript")
    env "${program_env[@]}" "$bin_dir/$program" >>"$work/programs.log" 2>&1 &
    program_pid=$!
    e2e_watch "$program" "$program_pid"
    e2e_wait_until "$program's window" xdotool search --onlyvisible --pid "$program_pid" --name "^$title\$"
    wid=$(xdotool search --onlyvisible --pid "$program_pid" --name "^$title\$" | head -n 1)
    xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
    has_keyboard() { [[ $(xdotool getactivewindow 2>/dev/null) == "$wid" ]]; }
    e2e_wait_until "$program's window to have the keyboard" has_keyboard
}
stop_program() {
    e2e_unwatch "$1"
    e2e_end_processes "$1"
}

start_program 象棋 "Torvella v1.0"
play mahjong "$program_pid"
stop_program "$program_pid"
e2e_log "象棋: two rounds heard"

start_program 猜拳 Quibbet
play handgame "$program_pid"
stop_program "$program_pid"
e2e_log "猜拳: ten hands heard"

start_program Lorvex Lorvex
play rules "$program_pid"
stop_program "$program_pid"
e2e_log "Lorvex heard"

# No desktop viewer on the path: 輔助說明 shows the page in the game's own window.
program_env=(PATH=/nonexistent)
start_program 象棋 "Torvella v1.0"
program_env=()
play help "$program_pid"
stop_program "$program_pid"
e2e_log "the help window heard"

e2e_log "PASS"
