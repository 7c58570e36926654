# A private desktop session for the end-to-end tests (sourced): an X server, a window manager,
# session buses or a Wayland compositor of the test's own, waits that poll the real condition,
# and a cleanup that ends exactly the processes the test started and shows their logs when it
# fails.
#
# Use:   source tools/e2e/session.sh; e2e_init NAME
#        e2e_start_x; e2e_start_wm; ... e2e_wait_until "what" COMMAND...
# Environment: E2E_TIMEOUT  seconds to wait for any one thing (default 30, more on a machine
#                           busier than it has cores)

# Nothing of the caller's desktop may be touched or seen.
unset DISPLAY XAUTHORITY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

e2e_start_time=$EPOCHREALTIME

# 30 seconds, times the load per core above 1 (at most 4): under a busy machine a server or a
# window takes longer to come up, and a wait only lasts that long when something is broken.
e2e_default_timeout() {
    local load cores
    read -r load _ </proc/loadavg
    cores=$(nproc)
    awk -v l="$load" -v n="$cores" 'BEGIN { f = l / n; if (f < 1) f = 1; if (f > 4) f = 4;
        printf "%d\n", 30 * f + 0.5 }'
}
e2e_timeout=${E2E_TIMEOUT:-$(e2e_default_timeout)}

e2e_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

e2e_log() {
    printf 'e2e %6.2fs: %s\n' "$(awk -v a="$e2e_start_time" -v b="$EPOCHREALTIME" 'BEGIN{print b-a}')" "$*"
}

# For a test that runs many checks and reports every failed one: e2e_check_fail counts a failure,
# e2e_checks_done ends the test with the verdict.
e2e_failures=0
e2e_check_fail() {
    echo "FAIL: $*" >&2
    e2e_failures=$((e2e_failures + 1))
}
e2e_checks_done() {
    if ((e2e_failures > 0)); then
        echo "$e2e_failures check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
}

# Fails unless every tool named is installed.
e2e_require() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || e2e_fail "$tool is not installed"
    done
}

# Runs the command until it succeeds, at most SECONDS; returns whether it did.
e2e_poll() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# Whether process $1 runs (an ended child that was not waited for yet does not).
e2e_alive() { [[ -e /proc/$1 && $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) != Z ]]; }

# Whether the output in file $1 holds a report of a sanitizer (ASan, UBSan, TSan).
e2e_sanitizer_report() {
    grep -qE '^(==[0-9]+==ERROR: |WARNING: ThreadSanitizer|SUMMARY: (Address|UndefinedBehavior|Thread)Sanitizer)|: runtime error: ' "$1"
}

# Whether process $1 runs on: alive, not on its way out, and with no hang-up, interrupt, quit,
# kill or terminate signal waiting for it; so no such signal sent before now can end it later.
e2e_steady() {
    local stat fields pending
    e2e_alive "$1" || return 1
    stat=$(<"/proc/$1/stat") 2>/dev/null || return 1
    # The fields after the command's name, which may itself hold spaces: the state, then the
    # flags sixth after it (PF_EXITING is 0x4).
    read -r -a fields <<<"${stat##*) }"
    (((fields[6] & 0x4) == 0)) || return 1
    while read -r pending; do
        (((16#$pending & 0x4107) == 0)) || return 1
    done < <(awk '/^(SigPnd|ShdPnd):/ {print $2}' "/proc/$1/status" 2>/dev/null)
}

# How process $1, a child of this shell, ended, in e2e_how: "exited with status N", "killed by
# SIGNAME", or "still running". Its status is taken once and kept, since the shell hands it out
# only once. Call it in this shell, not in $(...): a subshell cannot wait for this one's children.
declare -A e2e_statuses=()
e2e_how_ended() {
    local pid=$1 status=0
    if [[ -z ${e2e_statuses[$pid]:-} ]]; then
        if e2e_alive "$pid"; then
            e2e_how="still running"
            return 0
        fi
        wait "$pid" 2>"$e2e_work/wait.err" || status=$?
        if ((status == 127)) && grep -q "not a child" "$e2e_work/wait.err"; then
            # Not a child of this shell (started by another program): its status went to that.
            e2e_statuses[$pid]="ended (started by another program, so its status is not known here)"
        elif ((status > 128)); then
            e2e_statuses[$pid]="killed by SIG$(kill -l $((status - 128)) 2>/dev/null || echo $((status - 128)))"
        else
            e2e_statuses[$pid]="exited with status $status"
        fi
    fi
    e2e_how=${e2e_statuses[$pid]}
}

# Watches program $2 (a process id), named $1, whose output is in the file $3 if given: the
# waits fail at once when it has ended, and a failed test says how it ended and shows its output.
e2e_watch() {
    e2e_watched_names+=("$1")
    e2e_watched_pids+=("$2")
    [[ -n ${3:-} ]] && e2e_show_log_on_failure "output of $1" "$3"
    return 0
}

# Program $1 may end from now on (the test asked it to): the waits no longer fail when it does.
e2e_unwatch() {
    local i
    for i in "${!e2e_watched_pids[@]}"; do
        [[ ${e2e_watched_pids[$i]} == "$1" ]] && e2e_watched_ended_ok[$i]=1
    done
    return 0
}

# Fails at once (saying while waiting for $1) when a server or a watched program has ended.
e2e_fail_if_ended() {
    local i
    for i in "${!e2e_service_pids[@]}"; do
        e2e_alive "${e2e_service_pids[$i]}" && continue
        e2e_how_ended "${e2e_service_pids[$i]}"
        e2e_fail "${e2e_service_names[$i]} $e2e_how while waiting for $1"
    done
    for i in "${!e2e_watched_pids[@]}"; do
        [[ -n ${e2e_watched_ended_ok[$i]:-} ]] && continue
        e2e_alive "${e2e_watched_pids[$i]}" && continue
        e2e_how_ended "${e2e_watched_pids[$i]}"
        e2e_fail "${e2e_watched_names[$i]} $e2e_how while waiting for $1"
    done
}

# Waits until the command succeeds, at most $e2e_timeout seconds; fails at once when a server of
# the session or a watched program has ended meanwhile.
e2e_wait_until() { e2e_wait_checking "$e2e_timeout" e2e_fail_if_ended "$@"; }

# e2e_wait_checking SECONDS CHECK WHAT CMD...: runs CMD every 0.1 s until it succeeds, at most
# SECONDS, and "CHECK WHAT" before each retry (it fails the test when waiting is pointless).
e2e_wait_checking() {
    local seconds=$1 check=$2 what=$3
    shift 3
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        "$check" "$what"
        ((SECONDS < deadline)) || e2e_fail "timed out after ${seconds}s waiting for $what"
        sleep 0.1
    done
}

# The session's scratch folder $e2e_work, a private XDG_RUNTIME_DIR in it, and the tag that every
# process started from here on inherits, so that the cleanup finds them all (also those detached
# from their parent or started by a bus) and nothing else.
e2e_init() {
    e2e_work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-$1.XXXXXX")
    e2e_tag="velmora-$1-$$-$RANDOM$RANDOM"
    export VELMORA_E2E_TAG=$e2e_tag
    export XDG_RUNTIME_DIR="$e2e_work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    e2e_service_pids=()
    e2e_service_names=()
    e2e_watched_pids=()
    e2e_watched_names=()
    e2e_watched_ended_ok=()
    e2e_logs=()
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM
}

# Names a log whose last LINES lines (40 by default) are shown when the test fails.
e2e_show_log_on_failure() {
    e2e_logs+=("${3:-40}|$1|$2")
}

# Starts a server of the session in the background, its output in $e2e_work/LOG.log.
e2e_start_service() {
    local name=$1 log=$2
    shift 2
    "$@" >"$e2e_work/$log.log" 2>&1 &
    e2e_service_pids+=($!)
    e2e_service_names+=("$name")
    e2e_show_log_on_failure "$name" "$e2e_work/$log.log" 20
}

# The processes, other than this shell, whose environment holds the entry $1 (by default the
# session's tag).
e2e_tagged_pids() {
    local entry=${1:-VELMORA_E2E_TAG=$e2e_tag} environ pid
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [[ $pid == "$$" || $pid == "$BASHPID" ]] && continue
        if grep -qzxF "$entry" "$environ" 2>/dev/null; then
            echo "$pid"
        fi
    done
}

# Ends the processes: TERM, then KILL for those still there after five seconds.
e2e_end_processes() {
    local pids=("$@") pid i alive
    [[ ${#pids[@]} -eq 0 ]] && return 0
    kill -TERM "${pids[@]}" 2>/dev/null || true
    for ((i = 0; i < 50; i++)); do
        alive=0
        for pid in "${pids[@]}"; do
            e2e_alive "$pid" && alive=1
        done
        [[ $alive -eq 0 ]] && return 0
        sleep 0.1
    done
    kill -KILL "${pids[@]}" 2>/dev/null || true
}

# Shows the logs named by entries "LINES|NAME|FILE": the last LINES lines of each, on standard
# error.
e2e_print_logs() {
    local entry lines name file
    for entry in "$@"; do
        IFS='|' read -r lines name file <<<"$entry"
        echo "--- $name:" >&2
        tail -n "$lines" "$file" >&2 2>/dev/null || true
    done
}

# Ends every process whose environment holds the entry $1: the programs first, then the servers
# (the process ids after $1, in the order of their start) in the reverse order, then whatever
# they left behind; and waits for this shell's children.
e2e_end_tagged() {
    local entry=$1 pid i services=() programs=()
    shift
    for ((i = $#; i >= 1; i--)); do
        services+=("${!i}")
    done
    while read -r pid; do
        [[ " ${services[*]} " == *" $pid "* ]] || programs+=("$pid")
    done < <(e2e_tagged_pids "$entry")
    e2e_end_processes "${programs[@]}"
    for pid in "${services[@]}"; do
        e2e_end_processes "$pid"
    done
    mapfile -t programs < <(e2e_tagged_pids "$entry")
    e2e_end_processes "${programs[@]}"
    wait 2>/dev/null || true
}

e2e_cleanup() {
    local status=$? i
    if [[ $status -ne 0 ]]; then
        declare -F e2e_on_failure >/dev/null && e2e_on_failure
        echo "--- the processes this test started, at the failure:" >&2
        for i in "${!e2e_service_pids[@]}"; do
            e2e_how_ended "${e2e_service_pids[$i]}"
            echo "  ${e2e_service_names[$i]} (process ${e2e_service_pids[$i]}): $e2e_how" >&2
        done
        for i in "${!e2e_watched_pids[@]}"; do
            e2e_how_ended "${e2e_watched_pids[$i]}"
            echo "  ${e2e_watched_names[$i]} (process ${e2e_watched_pids[$i]}): $e2e_how" >&2
        done
        e2e_print_logs "${e2e_logs[@]}"
    fi
    # The X server, started first, ends last.
    e2e_end_tagged "VELMORA_E2E_TAG=$e2e_tag" "${e2e_service_pids[@]}"
    rm -rf "$e2e_work"
    exit "$status"
}

# A private X server on a free display (WIDTHxHEIGHT, 1280x1024 by default) and a session bus;
# exports DISPLAY and DBUS_SESSION_BUS_ADDRESS.
e2e_start_x() {
    local size=${1:-1280x1024}
    e2e_require Xvfb
    # -noreset: the X server resets whenever its last client leaves, and a client that connects
    # during the reset is refused. A program's display check connects and leaves just before Qt
    # connects, so on a server with no other client (no window manager yet) Qt would race it.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$e2e_work/display" \
        >"$e2e_work/xvfb.log" 2>&1 &
    e2e_service_pids+=($!)
    e2e_service_names+=("the X server")
    e2e_show_log_on_failure "the X server" "$e2e_work/xvfb.log" 20
    e2e_wait_until "the X server" test -s "$e2e_work/display"
    DISPLAY=":$(head -n 1 "$e2e_work/display")"
    export DISPLAY
    # The session bus of a desktop. Without one, the programs would start one each on their
    # own (dbus-launch), outside the run's folder and slow to end.
    e2e_require dbus-daemon
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$e2e_work/bus" \
        >"$e2e_work/bus.log" 2>&1 &
    e2e_service_pids+=($!)
    e2e_service_names+=("the session bus")
    e2e_show_log_on_failure "the session bus" "$e2e_work/bus.log" 20
    e2e_wait_until "the session bus" test -s "$e2e_work/bus"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$e2e_work/bus")
    export DBUS_SESSION_BUS_ADDRESS
}

# A window manager (openbox) on the X server; waits until it has taken the screen.
e2e_start_wm() {
    e2e_require openbox xprop
    e2e_start_service "the window manager" wm openbox --sm-disable
    e2e_wait_until "the window manager" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}

# The accessibility bus (AT-SPI) on the session bus. It keeps its socket under the home folder's
# cache: HOME becomes one of the run.
e2e_start_a11y_bus() {
    local bus_launcher=/usr/libexec/at-spi-bus-launcher
    e2e_require dbus-send "$bus_launcher"
    export HOME="$e2e_work/home" XDG_CACHE_HOME="$e2e_work/home/.cache"
    mkdir -p "$XDG_CACHE_HOME"
    e2e_start_service "the accessibility bus" a11y-bus "$bus_launcher" --launch-immediately
    e2e_a11y_pid=${e2e_service_pids[-1]}
    # Asked for its name before it owns it, the session bus would start a second launcher from
    # its service file; the two race for the name and the loser (often ours) exits quietly. So
    # ask the bus who owns the name, which starts nothing, until ours does.
    e2e_wait_until "the accessibility bus to own its name" e2e_a11y_bus_owned
    e2e_wait_until "the accessibility bus" dbus-send --session --print-reply --dest=org.a11y.Bus \
        /org/a11y/bus org.a11y.Bus.GetAddress
}

e2e_a11y_bus_owned() {
    local pid
    pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID string:org.a11y.Bus 2>/dev/null |
        awk '/uint32/ {print $2}')
    [[ -n $pid && $pid == "$e2e_a11y_pid" ]]
}

# A private, headless Wayland compositor (weston) on the socket $e2e_wayland_socket in
# XDG_RUNTIME_DIR; ARGS go to weston.
e2e_start_weston() {
    e2e_require weston
    e2e_wayland_socket="velmora-$$"
    e2e_start_service "the compositor" weston weston --backend=headless-backend.so \
        --socket="$e2e_wayland_socket" --idle-time=0 "$@"
    e2e_wait_until "the compositor" test -S "$XDG_RUNTIME_DIR/$e2e_wayland_socket"
}

# The programs see only what the run gives them, not the caller's desktop settings: Qt on X11.
e2e_plain_qt_on_x() {
    unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI QT_QPA_PLATFORMTHEME
    export QT_QPA_PLATFORM=xcb
}

# The process ids of the visible windows titled exactly $1, one a line and sorted.
e2e_pids_titled() {
    local wid
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | while read -r wid; do
        xdotool getwindowpid "$wid" 2>/dev/null || true
    done | sort -u
}

# The visible window titled exactly $1 of process $2.
e2e_window_of() {
    local wid
    for wid in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
        if [[ $(xdotool getwindowpid "$wid" 2>/dev/null) == "$2" ]]; then
            echo "$wid"
            return 0
        fi
    done
    return 1
}

# "left top width height" of the client window $1 on the screen.
e2e_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}

# "left top width height" of the frame around client window $1 (the client itself when the
# window manager gives it no frame).
e2e_frame_of() {
    local left top width height extents l=0 r=0 t=0 b=0
    read -r left top width height < <(e2e_geometry "$1")
    if extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null) && [[ $extents == *=* ]]; then
        read -r l r t b < <(sed -e 's/.*= //' -e 's/,//g' <<<"$extents")
    fi
    echo "$((left - l)) $((top - t)) $((width + l + r)) $((height + t + b))"
}

# Succeeds when the frame of window $1 is centred to within a pixel on a screen $2 x $3.
e2e_centred() {
    local x y w h
    read -r x y w h < <(e2e_frame_of "$1")
    local want_x=$((($2 - w) / 2)) want_y=$((($3 - h) / 2))
    ((x >= want_x - 1 && x <= want_x + 1 && y >= want_y - 1 && y <= want_y + 1))
}
