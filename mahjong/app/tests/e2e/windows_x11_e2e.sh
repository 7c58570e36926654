#!/usr/bin/env bash
# The real 象棋 on a private X server with a window manager: the main window opens centred with
# its frame counted; the leaderboard, settings, quit and About windows are transient for it
# (WM_TRANSIENT_FOR), open centred, go with it when it is minimised and come back with it; a
# click on the disabled main window leaves the keyboard with the open dialog; without a viewer,
# 輔助說明 shows the page beside the program in a window of the game's own. Ends exactly the
# processes it started.
#
# Usage: windows_x11_e2e.sh FOLDER   FOLDER holds 象棋 and its help page (the build's bin folder or
#                                    an installed program folder)
# Environment: E2E_TIMEOUT  seconds to wait for any one thing (see tools/e2e/session.sh)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../../../tools/e2e/session.sh"

bin_dir=$(cd "$1" && pwd -P)
screen_w=1280
screen_h=1024

e2e_require Xvfb xdotool xwininfo xprop openbox
[[ -x $bin_dir/象棋 ]] || e2e_fail "$bin_dir/象棋 is missing"

e2e_init windows-e2e
work=$e2e_work
game_pid=""
e2e_show_log_on_failure "output of 象棋" "$work/game.log"
e2e_start_x ${screen_w}x${screen_h}
e2e_start_wm
e2e_plain_qt_on_x
mkdir "$work/elsewhere"
# A desktop without a viewer for the help page: its opener says so by its exit status.
mkdir "$work/bin"
printf '#!/bin/sh\nexit 3\n' >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

# The visible window of the game titled exactly $1.
window_titled() { e2e_window_of "$1" "$game_pid"; }

check_centred() {
    local what=$1 wid=$2
    # The window manager frames a window a moment after it maps; the game then centres it.
    local deadline=$((SECONDS + e2e_timeout))
    until e2e_centred "$wid" "$screen_w" "$screen_h"; do
        e2e_fail_if_ended "$what to be centred"
        if ((SECONDS >= deadline)); then
            e2e_fail "$what is not centred: frame $(e2e_frame_of "$wid") on a ${screen_w}x${screen_h} screen"
        fi
        sleep 0.1
    done
    echo "$what: frame $(e2e_frame_of "$wid"), centred"
}

transient_for() {
    xprop -id "$1" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p'
}

wm_state() {
    xprop -id "$1" WM_STATE | sed -n 's/.*window state: //p'
}

same_window() {
    [[ $(($1)) -eq $(($2)) ]]
}

# Runs the action ($2, a function) until the check ($3...) holds, a few times: under load a key
# press can reach a window that has not taken the focus yet.
act_until() {
    local what=$1 action=$2 attempt
    shift 2
    for attempt in 1 2 3; do
        "$action"
        local deadline=$((SECONDS + e2e_timeout / 3 + 1))
        until "$@" >/dev/null 2>&1; do
            e2e_fail_if_ended "$what"
            ((SECONDS < deadline)) || break
            sleep 0.1
        done
        "$@" >/dev/null 2>&1 && return 0
        echo "retrying: $what" >&2
    done
    e2e_fail "timed out waiting for $what"
}

no_window_titled() {
    ! xdotool search --onlyvisible --name "^$1\$" | grep -q .
}

# --- the main window -------------------------------------------------------------------------
(cd "$work/elsewhere" && PATH="$work/bin:$PATH" exec "$bin_dir/象棋") >"$work/game.log" 2>&1 &
game_pid=$!
e2e_watch 象棋 "$game_pid"
e2e_wait_until "the main window" window_titled 'Torvella v1.0'
main=$(window_titled 'Torvella v1.0')
check_centred "the main window" "$main"

# Opens a window through the menu's access keys ($2 $3) and checks it.
open_dialog() {
    local title=$1
    menu_keys=("alt+$2" "$3")
    act_until "the window \"$title\"" press_menu_keys window_titled "$title"
    dialog=$(window_titled "$title")
    local owner
    owner=$(transient_for "$dialog")
    [[ -n $owner ]] || e2e_fail "\"$title\" is not transient for any window"
    same_window "$owner" "$main" || e2e_fail "\"$title\" is transient for $owner, not the main window $main"
    echo "$title: transient for the main window"
    check_centred "\"$title\"" "$dialog"
}

# Whether a drop-down menu of the game is on the screen: of its windows only a popup passes the
# window manager by (override-redirect); its window type is not always set.
menu_open() {
    local wid
    for wid in $(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null); do
        xwininfo -id "$wid" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
    done
    return 1
}

# The menu's key, then, once its drop-down is up, the item's key.
press_menu_keys() {
    xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers "${menu_keys[0]}"
    e2e_poll $((e2e_timeout / 3 + 1)) menu_open || return 0
    xdotool key "${menu_keys[1]}"
}

press_on_dialog() {
    xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
    xdotool key "$dialog_key"
}

# Leaves the dialog with a key ($2, Escape by default).
leave_dialog() {
    dialog_key=${2:-Escape}
    act_until "\"$1\" to close" press_on_dialog no_window_titled "$1"
}

# --- the leaderboard: transient, centred, keeps the keys, goes and comes with the main window --
open_dialog 排行榜 g t
# Fixed windows: the window manager offers no maximise on either.
for wid in "$main" "$dialog"; do
    if xprop -id "$wid" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE; then
        e2e_fail "window $wid may be maximised: $(xprop -id "$wid" _NET_WM_ALLOWED_ACTIONS)"
    fi
done
echo "排行榜 and the main window: no maximise"
# A click on the disabled table activates the main window; the game hands the keys back.
read -r mx my mw mh < <(e2e_frame_of "$main")
xdotool mousemove $((mx + mw / 2)) $((my + mh / 2)) click 1
e2e_wait_until "the leaderboard to be active again" sh -c "[ \$((\$(xdotool getactivewindow))) -eq \$(($dialog)) ]"
echo "排行榜: active again after a click on the main window"

xdotool windowminimize --sync "$main"
e2e_wait_until "the leaderboard to go with the main window" sh -c "xprop -id $dialog WM_STATE | grep -q Iconic"
echo "排行榜: minimised with the main window"
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || xdotool windowmap "$main"
e2e_wait_until "the leaderboard to come back" sh -c "xprop -id $dialog WM_STATE | grep -q Normal"
echo "排行榜: back with the main window"
# 確定 (the default button) closes it.
leave_dialog 排行榜 Return

# --- About and quit ----------------------------------------------------------------------------
open_dialog 關於Torvella h a
leave_dialog 關於Torvella
open_dialog 結束遊戲 g x
leave_dialog 結束遊戲

# --- settings: a frameless window, transient too ---------------------------------------------
open_dialog 選項設定 g s
# 取消 (73 x 25 at 216, 120) closes it.
read -r sx sy _ _ < <(e2e_frame_of "$dialog")
click_cancel() { xdotool mousemove $((sx + 252)) $((sy + 132)) click 1; }
act_until "the settings dialog to close" click_cancel no_window_titled 選項設定

# --- help: no page in the working directory, the program's own beside it; no viewer, so the
# game shows it in its own window, and the game goes on meanwhile -------------------------------
menu_keys=(alt+h h)
act_until "the help page's own window" press_menu_keys window_titled '象棋 說明'
echo "輔助說明: the page beside the program shows in the game's own window"
dialog=$(window_titled '象棋 說明')
leave_dialog '象棋 說明'

e2e_fail_if_ended "the end of the run"
echo PASS
