# Hosts of a private network for the end-to-end tests (sourced): network namespaces joined by a
# bridge, delay and jitter on a host's link, packet loss, a partition, an Avahi daemon per host
# with its own system bus, and a cleanup that removes everything it made and shows the daemons'
# logs when the test fails. Needs root (CAP_NET_ADMIN and CAP_SYS_ADMIN); without it the test
# is reported as skipped (exit status 77, the tests' SKIP_RETURN_CODE), never as passed.
#
# Use:   source tools/e2e/netns.sh
#        netns_init NAME            scratch folder $netns_work, names unique to this run, cleanup
#                                   on exit (also on failure); skips the test where namespaces
#                                   cannot be made
#        netns_add_hosts N          hosts h1 .. hN: namespace, link "eth0" on the network's
#                                   bridge, address 10.77.0.I/24, static neighbour entries
#        netns_exec HOST CMD...     runs CMD in the host's namespace, in the foreground
#        netns_spawn HOST NAME LOG CMD...
#                                   runs CMD in the host's namespace in the background, output in
#                                   LOG; its process id in $netns_last_pid; the waits fail when it
#                                   ends (netns_unwatch PID once it may), and a failed test shows
#                                   how it ended and its log
#                                   (standard input from the file $netns_input, /dev/null unless
#                                   given: netns_input=FIFO netns_spawn ...)
#        netns_addr HOST            the host's address (10.77.0.I)
#        netns_ns HOST              the host's namespace name (for `ip netns exec` and `ip -n`)
#        netns_delay HOST MS JITTER every packet to and from the host waits MS +- JITTER ms
#                                   (uniform), so a round trip between two hosts of which one has
#                                   the delay takes 2 MS; through vde_switch and wirefilter, once
#                                   per host
#        netns_loss HOST PERCENT    drops PERCENT % of the packets the host sends and of those it
#                                   receives, at random (0: none)
#        netns_partition HOST on|off
#                                   cuts the host off the network (its packets are dropped both
#                                   ways, open connections stay open) and joins it again
#        netns_start_bus HOST       a system bus of the host's own (no daemon on it)
#        netns_start_avahi HOST     that bus (unless started) and an avahi-daemon on it that sees
#                                   the host's link only; returns once the daemon runs
#        netns_bus HOST             the address of the host's system bus
#        netns_exec_bus HOST CMD... netns_exec with DBUS_SYSTEM_BUS_ADDRESS set to it
#        netns_spawn_bus HOST NAME LOG CMD...   netns_spawn likewise
#        netns_wait_until WHAT CMD...
#                                   polls CMD (every 0.1 s) until it succeeds, at most
#                                   $netns_timeout s; fails at once when a daemon or a watched
#                                   program has ended
#        netns_fail MESSAGE, netns_log MESSAGE, netns_skip REASON
# Environment: NETNS_TIMEOUT  seconds to wait for any one thing (default 30, more on a machine
#                             busier than it has cores)
#
# Sourced together with session.sh, call e2e_init before netns_init: the cleanup here runs first
# and then that of session.sh. A program in a namespace reaches the X server through its socket
# file, but not a bus at an abstract socket (those are per namespace): give such a bus a
# unix:path= address.
#
# Traffic goes only between the namespaces made here; the namespace that holds the network's
# bridge ("sw") has no address. Every loop is bounded in count and time.

# The process checks, the default timeout, the polling and the ending of processes are
# session.sh's (sourced once).
if ! declare -F e2e_end_tagged >/dev/null; then
    # shellcheck source=session.sh
    source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
fi

netns_start_time=$EPOCHREALTIME
netns_timeout=${NETNS_TIMEOUT:-$(e2e_default_timeout)}

netns_log() {
    printf 'netns %6.2fs: %s\n' "$(awk -v a="$netns_start_time" -v b="$EPOCHREALTIME" 'BEGIN{print b-a}')" "$*"
}

netns_fail() { e2e_fail "$@"; }

netns_skip() {
    echo "SKIP: $*"
    # The cleanup keeps this status: ctest's SKIP_RETURN_CODE.
    netns_skipping=1
    exit 77
}

netns_require() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || netns_fail "$tool is not installed (tools/setup-deps --test)"
    done
}

netns_init() {
    netns_name=$1
    netns_skipping=0
    netns_made=()
    netns_hosts=()
    netns_daemon_pids=()
    netns_daemon_names=()
    netns_watched_pids=()
    netns_watched_names=()
    netns_watched_ok=()
    netns_logs=()
    netns_delayed=()
    declare -gA netns_statuses=()
    netns_previous_trap=$(trap -p EXIT)
    netns_previous_trap=${netns_previous_trap#trap -- \'}
    netns_previous_trap=${netns_previous_trap%\' EXIT}
    netns_work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-netns-$1.XXXXXX")
    chmod 755 "$netns_work"
    # Short: interface names hold 15 bytes, and namespace names appear in every command.
    netns_prefix="vn$$x$RANDOM"
    netns_tag="velmora-netns-$1-$$-$RANDOM$RANDOM"
    export VELMORA_NETNS_TAG=$netns_tag
    trap netns_cleanup EXIT
    trap 'exit 130' INT TERM

    ((EUID == 0)) || netns_skip "network namespaces need root (CAP_NET_ADMIN), and this runs as uid $EUID"
    netns_require ip nft
    if ! ip netns add "${netns_prefix}sw" 2>"$netns_work/netns-probe.err"; then
        netns_skip "this machine does not let us make a network namespace: $(head -c 300 "$netns_work/netns-probe.err")"
    fi
    netns_made+=("${netns_prefix}sw")
    if ! ip -n "${netns_prefix}sw" link add br0 type bridge 2>"$netns_work/netns-probe.err"; then
        netns_skip "this machine does not let us make a bridge: $(head -c 300 "$netns_work/netns-probe.err")"
    fi
    ip -n "${netns_prefix}sw" link set lo up
    ip -n "${netns_prefix}sw" link set br0 up
    netns_log "network $netns_prefix, scratch folder $netns_work"
}

netns_ns() {
    [[ $1 == sw ]] && { echo "${netns_prefix}sw"; return 0; }
    echo "${netns_prefix}$1"
}

netns_addr() { echo "10.77.0.${1#h}"; }

netns_add_hosts() {
    local count=$1 i host ns mac other
    for ((i = ${#netns_hosts[@]} + 1; i <= count; i++)); do
        host=h$i
        ns=$(netns_ns "$host")
        ip netns add "$ns" || netns_fail "cannot make the namespace $ns"
        netns_made+=("$ns")
        ip -n "$ns" link set lo up
        # The host's end is eth0 in its namespace, the other end hI on the network's bridge.
        ip link add "$host" netns "${netns_prefix}sw" type veth peer name eth0 netns "$ns" ||
            netns_fail "cannot make the link of $host"
        ip -n "${netns_prefix}sw" link set "$host" master br0 up
        ip -n "$ns" addr add "$(netns_addr "$host")/24" dev eth0
        ip -n "$ns" link set eth0 up
        netns_hosts+=("$host")
    done
    # Static neighbour entries: with loss or a busy machine, address resolution would add its own
    # retries to what a test measures.
    for host in "${netns_hosts[@]}"; do
        mac=$(ip -n "$(netns_ns "$host")" -br link show eth0 | awk '{print $3}')
        for other in "${netns_hosts[@]}"; do
            [[ $other == "$host" ]] && continue
            ip -n "$(netns_ns "$other")" neigh replace "$(netns_addr "$host")" lladdr "$mac" \
                dev eth0 nud permanent
        done
    done
}

netns_exec() {
    local host=$1
    shift
    ip netns exec "$(netns_ns "$host")" "$@"
}

# Names a log whose last LINES lines (40 by default) are shown when the test fails.
netns_show_log_on_failure() {
    netns_logs+=("${3:-40}|$1|$2")
}

netns_spawn() {
    local host=$1 name=$2 log=$3
    shift 3
    ip netns exec "$(netns_ns "$host")" "$@" <"${netns_input:-/dev/null}" >"$log" 2>&1 &
    netns_last_pid=$!
    netns_watched_pids+=("$netns_last_pid")
    netns_watched_names+=("$name")
    netns_show_log_on_failure "output of $name" "$log"
}

netns_unwatch() {
    local i
    for i in "${!netns_watched_pids[@]}"; do
        [[ ${netns_watched_pids[$i]} == "$1" ]] && netns_watched_ok[$i]=1
    done
    return 0
}

# A daemon of the network (bus, Avahi, switch, filter): the waits fail when it ends.
netns_add_daemon() {
    netns_daemon_names+=("$1")
    netns_daemon_pids+=("$2")
    netns_show_log_on_failure "$1" "$3" 25
}

# How process $1 ended: "exited with status N", "killed by SIGNAME", "still running" or "ended"
# (not a child of this shell).
netns_how_ended() {
    local pid=$1 status=0
    if [[ -z ${netns_statuses[$pid]:-} ]]; then
        e2e_alive "$pid" && { echo "still running"; return 0; }
        wait "$pid" 2>"$netns_work/wait.err" || status=$?
        if ((status == 127)) && grep -q "not a child" "$netns_work/wait.err"; then
            netns_statuses[$pid]="ended"
        elif ((status > 128 && status <= 128 + 64)); then
            netns_statuses[$pid]="killed by SIG$(kill -l $((status - 128)) 2>/dev/null || echo $((status - 128)))"
        else
            netns_statuses[$pid]="exited with status $status"
        fi
    fi
    echo "${netns_statuses[$pid]}"
}

netns_fail_if_ended() {
    local i
    for i in "${!netns_daemon_pids[@]}"; do
        e2e_alive "${netns_daemon_pids[$i]}" ||
            netns_fail "${netns_daemon_names[$i]} $(netns_how_ended "${netns_daemon_pids[$i]}") while waiting for $1"
    done
    for i in "${!netns_watched_pids[@]}"; do
        [[ -n ${netns_watched_ok[$i]:-} ]] && continue
        e2e_alive "${netns_watched_pids[$i]}" ||
            netns_fail "${netns_watched_names[$i]} $(netns_how_ended "${netns_watched_pids[$i]}") while waiting for $1"
    done
}

netns_wait_until() { e2e_wait_checking "$netns_timeout" netns_fail_if_ended "$@"; }

netns_delay() {
    local host=$1 ms=$2 jitter=$3 i=${1#h} sw dir
    netns_require vde_switch wirefilter
    sw=$(netns_ns sw)
    [[ " ${netns_delayed[*]} " == *" $host "* ]] && netns_fail "$host has its delay already"
    dir="$netns_work/vde-$host"
    # hI leaves the network's bridge for a bridge of its own with tap dI; vde_switch serves dI,
    # wirefilter joins that switch with tap wI on the network's bridge and delays what passes.
    ip -n "$sw" link add "d$i" type bridge
    ip -n "$sw" tuntap add dev "tap$i" mode tap
    ip -n "$sw" tuntap add dev "wtap$i" mode tap
    ip -n "$sw" link set "$host" nomaster
    ip -n "$sw" link set "$host" master "d$i"
    ip -n "$sw" link set "tap$i" master "d$i"
    ip -n "$sw" link set "wtap$i" master br0
    ip -n "$sw" link set "d$i" up
    ip -n "$sw" link set "tap$i" up
    ip -n "$sw" link set "wtap$i" up
    ip netns exec "$sw" vde_switch --daemon --hub --tap "tap$i" --sock "$dir" \
        --pidfile "$dir.switch.pid" </dev/null >"$dir.switch.log" 2>&1 ||
        netns_fail "vde_switch for $host did not start: $(cat "$dir.switch.log")"
    netns_wait_until "the switch of $host" test -s "$dir.switch.pid"
    netns_add_daemon "the switch of $host" "$(cat "$dir.switch.pid")" "$dir.switch.log"
    # wirefilter ends when its standard input ends: it reads a pipe nobody closes. Never through
    # dpipe, which damages packets.
    mkfifo "$dir.in"
    exec {netns_fifo_fd}<>"$dir.in"
    ip netns exec "$sw" wirefilter -v "$dir:tap://wtap$i" -d "$ms+$jitter" \
        <&"$netns_fifo_fd" >"$dir.filter.log" 2>&1 &
    netns_add_daemon "the delay of $host" "$!" "$dir.filter.log"
    netns_delayed+=("$host")
    # Ready once a packet crosses it: the host reaches itself on the network's bridge only
    # through the filter, so ask any other host's address, or wait for the filter's taps.
    netns_wait_until "the delay of $host to carry packets" netns_link_carries "$host"
    netns_log "$host: delay ${ms} ms +- ${jitter} ms"
}

# Whether a packet from $1 reaches any other host and comes back (true with no other host).
netns_link_carries() {
    local other
    for other in "${netns_hosts[@]}"; do
        [[ $other == "$1" ]] && continue
        netns_exec "$1" ping -c 1 -W 2 "$(netns_addr "$other")" >/dev/null 2>&1
        return
    done
    return 0
}

netns_loss() {
    local host=$1 percent=$2 ns
    ns=$(netns_ns "$host")
    ip netns exec "$ns" nft delete table inet velmora_loss 2>/dev/null || true
    ((percent > 0)) || return 0
    ip netns exec "$ns" nft -f - <<EOF || netns_fail "cannot set the loss of $host"
table inet velmora_loss {
    chain in {
        type filter hook input priority -10; policy accept;
        iifname "eth0" numgen random mod 100 < $percent drop
    }
    chain out {
        type filter hook output priority -10; policy accept;
        oifname "eth0" numgen random mod 100 < $percent drop
    }
}
EOF
    netns_log "$host: loss $percent %"
}

netns_partition() {
    local host=$1 state=$2 ns
    ns=$(netns_ns "$host")
    case $state in
    on)
        ip netns exec "$ns" nft -f - <<EOF || netns_fail "cannot cut $host off"
table inet velmora_partition {
    chain in {
        type filter hook input priority -20; policy accept;
        iifname "eth0" drop
    }
    chain out {
        type filter hook output priority -20; policy accept;
        oifname "eth0" drop
    }
}
EOF
        ;;
    off) ip netns exec "$ns" nft delete table inet velmora_partition 2>/dev/null || true ;;
    *) netns_fail "netns_partition $host: on or off, not '$state'" ;;
    esac
    netns_log "$host: partition $state"
}

netns_bus() { echo "unix:path=$netns_work/bus-$1"; }

netns_exec_bus() {
    local host=$1
    shift
    netns_exec "$host" env DBUS_SYSTEM_BUS_ADDRESS="$(netns_bus "$host")" "$@"
}

netns_spawn_bus() {
    local host=$1 name=$2 log=$3
    shift 3
    netns_spawn "$host" "$name" "$log" env DBUS_SYSTEM_BUS_ADDRESS="$(netns_bus "$host")" "$@"
}

# Whether the Avahi daemon on host $1's bus has its name and is running (its host name
# announced).
netns_avahi_running() {
    netns_exec_bus "$1" dbus-send --system --print-reply --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Avahi |
        grep -q 'boolean true' || return 1
    netns_exec_bus "$1" dbus-send --system --print-reply --dest=org.freedesktop.Avahi / \
        org.freedesktop.Avahi.Server.GetState | grep -q 'int32 2'
}

netns_start_bus() {
    local host=$1 config="$netns_work/bus-$1.conf"
    netns_require dbus-daemon
    # The system bus's configuration with a socket of its own, no user to switch to, no pid
    # file, its log on standard error and nothing started on demand; its policy files (the
    # folder named absolutely, as a relative one is read beside this copy) let root own
    # org.freedesktop.Avahi and talk to it.
    sed -e "s|<listen>.*</listen>|<listen>$(netns_bus "$host")</listen>|" \
        -e 's|<includedir>system.d</includedir>|<includedir>/usr/share/dbus-1/system.d</includedir>|' \
        -e '/<user>/d' -e '/<pidfile>/d' -e '/<fork\/>/d' -e '/<syslog\/>/d' \
        -e '/<standard_system_servicedirs\/>/d' -e '/<servicehelper>/d' \
        /usr/share/dbus-1/system.conf >"$config"
    grep -q "<listen>unix:path=$netns_work/bus-$host</listen>" "$config" ||
        netns_fail "the system bus configuration has no <listen> to replace"
    netns_exec "$host" dbus-daemon --config-file="$config" --nofork --nopidfile \
        </dev/null >"$netns_work/bus-$host.log" 2>&1 &
    netns_add_daemon "the system bus of $host" "$!" "$netns_work/bus-$host.log"
    netns_wait_until "the system bus of $host" test -S "$netns_work/bus-$host"
}

netns_start_avahi() {
    local host=$1 avahi="$netns_work/avahi-$1.conf"
    netns_require dbus-send avahi-daemon unshare
    [[ -S $netns_work/bus-$host ]] || netns_start_bus "$host"
    # The machine's host name is the same in every namespace: each daemon gets its own.
    cat >"$avahi" <<EOF
[server]
host-name=velmora-$host-$$
use-ipv4=yes
use-ipv6=no
allow-interfaces=eth0
enable-dbus=yes
ratelimit-interval-usec=1000000
ratelimit-burst=1000
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
[reflector]
enable-reflector=no
[rlimits]
EOF
    # Its pid file and socket are at a fixed place: a /run of its own, in a mount namespace of
    # its own.
    netns_exec "$host" env DBUS_SYSTEM_BUS_ADDRESS="$(netns_bus "$host")" \
        unshare -m --propagation private sh -c \
        'mount -t tmpfs tmpfs /run && mkdir -p /run/avahi-daemon && exec avahi-daemon --no-drop-root --no-chroot --no-rlimits --no-proc-title -f "$0"' \
        "$avahi" </dev/null >"$netns_work/avahi-$host.log" 2>&1 &
    netns_add_daemon "the Avahi daemon of $host" "$!" "$netns_work/avahi-$host.log"
    netns_wait_until "the Avahi daemon of $host to run" netns_avahi_running "$host"
    netns_log "$host: avahi-daemon runs"
}

netns_cleanup() {
    local status=$? ns i
    if ((status != 0 && netns_skipping == 0)); then
        echo "--- the processes of the network, at the failure:" >&2
        for i in "${!netns_daemon_pids[@]}"; do
            echo "  ${netns_daemon_names[$i]} (process ${netns_daemon_pids[$i]}): $(netns_how_ended "${netns_daemon_pids[$i]}")" >&2
        done
        for i in "${!netns_watched_pids[@]}"; do
            echo "  ${netns_watched_names[$i]} (process ${netns_watched_pids[$i]}): $(netns_how_ended "${netns_watched_pids[$i]}")" >&2
        done
        e2e_print_logs "${netns_logs[@]}"
    fi
    e2e_end_tagged "VELMORA_NETNS_TAG=$netns_tag" "${netns_daemon_pids[@]}"
    # A namespace goes with its links, bridges and taps once no process is left in it.
    for ns in "${netns_made[@]}"; do
        ip netns del "$ns" 2>/dev/null || echo "could not remove the namespace $ns" >&2
    done
    [[ -n ${netns_work:-} ]] && rm -rf "$netns_work"
    trap - EXIT
    if [[ -n $netns_previous_trap ]]; then
        # The previous cleanup reads the status from $?; under set -e that would end here.
        set +e
        (exit "$status")
        eval "$netns_previous_trap"
    fi
    exit "$status"
}
