#!/usr/bin/env bash
# How long a table announced on one host of a private network takes to be listed by a finder on
# another, each host with an avahi-daemon and a system bus of its own: COUNT tables announced one
# after another while the finder runs, each timed from the start of its announcer to the
# finder's line for it. A measurement, not a test: it prints one "discovery_ms N" line a table
# and fails only when a table never comes; without root it is skipped (exit status 77).
#
# Usage: discovery_bench.sh PATH_TO_discovery_probe [COUNT]   (COUNT 5 by default)
set -uo pipefail

probe=$1
count=${2:-5}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../../tools/e2e/netns.sh
source "$here/../../../tools/e2e/netns.sh"

netns_init discovery-bench
[[ -x $probe ]] || netns_fail "no probe program at $probe"
netns_require avahi-daemon dbus-daemon dbus-send
netns_add_hosts 2
netns_start_avahi h1
netns_start_avahi h2

now_ms() { date +%s%3N; }

# A probe on host $2 named $3, reading its commands from a pipe of its own; $1 names its files.
declare -A probe_fd=() probe_pid=()
start_probe() {
    local id=$1 host=$2 name=$3 fd
    shift 3
    mkfifo "$netns_work/$id.in"
    exec {fd}<>"$netns_work/$id.in"
    probe_fd[$id]=$fd
    netns_input="$netns_work/$id.in" netns_spawn_bus "$host" "$name" "$netns_work/$id.log" "$probe" "$@"
    probe_pid[$id]=$netns_last_pid
}
end_probe() {
    echo quit >&"${probe_fd[$1]}"
    netns_unwatch "${probe_pid[$1]}"
    netns_wait_until "the probe $1 to end" sh -c "! kill -0 ${probe_pid[$1]} 2>/dev/null"
}
# The finder's first line for the table $1: found, its time (ms since 1970), ..., the name.
found_line() { awk -F'\t' -v n="$1" '$1 == "found" && $4 == n { print; exit }' "$netns_work/finder.log"; }
found() { [[ -n $(found_line "$1") ]]; }

start_probe finder h2 "the finder on h2" --find 600
# One table first, not timed: the finder browses by the time it is listed.
start_probe warm h1 "the first announcer on h1" --publish "Bench warm" 4242 Bench 桌 3 1
netns_wait_until "the first table on h2" found "Bench warm"
end_probe warm

for ((i = 1; i <= count; i++)); do
    started=$(now_ms)
    start_probe "table$i" h1 "announcer $i on h1" --publish "Bench $i" $((4242 + i)) Bench 桌 3 1
    netns_wait_until "table $i on h2" found "Bench $i"
    echo "discovery_ms $(($(found_line "Bench $i" | cut -f2) - started))"
    end_probe "table$i"
done
end_probe finder
