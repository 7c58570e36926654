#!/usr/bin/env bash
# Tables found on the LAN between hosts of a private network, each with an avahi-daemon and a
# system bus of its own: a table announced on h1 is listed on h2 within 3 s with its fields, a
# change of its free seats and its withdrawal are seen, TXT records sent by hand (overlong,
# malformed) are cut or dropped, taken names are replaced; without a bus, or with a bus but no
# daemon, the finder and the announcer say they are unavailable and list nothing, and once the
# daemon comes they work. Prints how long each step took.
#
# Usage: discovery_e2e_test.sh PATH_TO_discovery_probe PATH_TO_象棋
set -uo pipefail

probe=$1
xiangqi=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../../tools/e2e/netns.sh
source "$here/../../../tools/e2e/netns.sh"

netns_init discovery
[[ -x $probe ]] || netns_fail "no probe program at $probe"
[[ -x $xiangqi ]] || netns_fail "no 象棋 at $xiangqi"
netns_require avahi-daemon avahi-publish avahi-browse dbus-daemon dbus-send timeout
netns_add_hosts 3

failures=0
check_fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

now_ms() { date +%s%3N; }

# The value of KEY in a probe's line (tab-separated key=value fields).
field() { tr '\t' '\n' <<<"$1" | sed -n "s/^$2=//p"; }

# A probe started on host $2 as ID $1, named $3, with a pipe of its own for its commands
# (`tell ID COMMAND`); its output in ${probe_log[ID]}. end_probes ends every one with "quit" and
# checks that it ended well.
declare -A probe_fd=() probe_log=() probe_pid=()
start_probe() {
    local id=$1 host=$2 name=$3 fd
    shift 3
    mkfifo "$netns_work/$id.in"
    exec {fd}<>"$netns_work/$id.in"
    probe_fd[$id]=$fd
    probe_log[$id]="$netns_work/$id.log"
    netns_input="$netns_work/$id.in" netns_spawn_bus "$host" "$name" "${probe_log[$id]}" "$probe" "$@"
    probe_pid[$id]=$netns_last_pid
}
tell() { echo "$2" >&"${probe_fd[$1]}"; }
end_probes() {
    local id how
    for id in "${!probe_pid[@]}"; do
        tell "$id" quit
        netns_unwatch "${probe_pid[$id]}"
    done
    for id in "${!probe_pid[@]}"; do
        netns_wait_until "the probe $id to end" sh -c "! kill -0 ${probe_pid[$id]} 2>/dev/null"
        how=$(netns_how_ended "${probe_pid[$id]}")
        [[ $how == "exited with status 0" ]] || check_fail "the probe $id $how"
        if grep -qE '^(==[0-9]+==ERROR: |SUMMARY: (Address|UndefinedBehavior)Sanitizer)|: runtime error: ' \
            "${probe_log[$id]}"; then
            check_fail "the probe $id has a sanitizer report:"
            cat "${probe_log[$id]}" >&2
        fi
    done
}

# The first line of the log $1 that starts with the event $2 and names the table $3.
event_line() { awk -F'\t' -v e="$2" -v n="$3" '$1 == e && $4 == n { print; exit }' "$1"; }
has_event() { [[ -n $(event_line "$@") ]]; }

# --- No bus, and a bus without the daemon -------------------------------------------------------
out=$(netns_exec h3 env DBUS_SYSTEM_BUS_ADDRESS="unix:path=$netns_work/no-bus" \
    timeout 20 "$probe" --find 1) || check_fail "the finder without a bus ended with status $?"
grep -q '^unavailable' <<<"$out" && grep -qx $'tables\t0' <<<"$out" ||
    check_fail "without a bus the finder did not say it is unavailable with no table: $out"
netns_start_bus h3
out=$(netns_exec_bus h3 timeout 20 "$probe" --find 1) ||
    check_fail "the finder without a daemon ended with status $?"
grep -q '^unavailable' <<<"$out" && grep -qx $'tables\t0' <<<"$out" ||
    check_fail "without a daemon the finder did not say it is unavailable with no table: $out"
# These two stay: once the daemon comes, they announce and find.
start_probe lonely h3 "the announcer without a daemon" --publish Lonely 4242
start_probe late h3 "the finder without a daemon" --find 150
netns_wait_until "the announcer without a daemon to say so" grep -q '^unavailable' "${probe_log[lonely]}"
netns_wait_until "the finder without a daemon to say so" grep -q '^unavailable' "${probe_log[late]}"
netns_log "without a bus or a daemon: unavailable, nothing listed"

# --- A table announced on h1, found on h2 -------------------------------------------------------
netns_start_avahi h1
netns_start_avahi h2
start_probe finder h2 "the finder on h2" --find 150
finder_log=${probe_log[finder]}
table="Mirabo 的桌"
started=$(now_ms)
start_probe table h1 "the announcer on h1" --publish "$table" 4242 Mirabo 晚上的桌 3 1
netns_wait_until "the table on h2" has_event "$finder_log" found "$table"
line=$(event_line "$finder_log" found "$table")
found_after=$(($(cut -f2 <<<"$line") - started))
echo "discovery: announced on h1, listed on h2 after $found_after ms"
((found_after <= 3000)) || check_fail "the table was listed after $found_after ms, not within 3 s"
[[ $(field "$line" host) == Mirabo ]] || check_fail "host: $line"
[[ $(field "$line" table) == 晚上的桌 ]] || check_fail "table: $line"
[[ $(field "$line" free) == 3 ]] || check_fail "free seats: $line"
[[ $(field "$line" version) == 1 ]] || check_fail "version: $line"
[[ $(field "$line" port) == 4242 ]] || check_fail "port: $line"
[[ $(field "$line" addresses) == "$(netns_addr h1)" ]] || check_fail "addresses: $line"

# --- Its free seats change, then it is withdrawn -----------------------------------------------
changed_at=$(now_ms)
tell table "free 1"
netns_wait_until "the change of free seats on h2" has_event "$finder_log" changed "$table"
line=$(event_line "$finder_log" changed "$table")
[[ $(field "$line" free) == 1 ]] || check_fail "the change did not bring 1 free seat: $line"
echo "discovery: free seats changed on h1, seen on h2 after $(($(cut -f2 <<<"$line") - changed_at)) ms"
withdrawn_at=$(now_ms)
tell table withdraw
netns_wait_until "the withdrawal on h2" has_event "$finder_log" lost "$table"
line=$(event_line "$finder_log" lost "$table")
echo "discovery: withdrawn on h1, gone on h2 after $(($(cut -f2 <<<"$line") - withdrawn_at)) ms"

# --- The real 象棋 --serve, announced by the machine's name ---------------------------------------
serve_log=$netns_work/serve.log
netns_spawn_bus h1 "象棋 --serve on h1" "$serve_log" "$xiangqi" --serve 0
serve_pid=$netns_last_pid
netns_wait_until "象棋 --serve to print its port" grep -q '^port: ' "$serve_log"
serve_port=$(sed -n 's/^port: //p' "$serve_log")
machine=$(hostname)
netns_wait_until "the table of 象棋 --serve on h2" has_event "$finder_log" found "$machine"
line=$(event_line "$finder_log" found "$machine")
[[ $(field "$line" host) == "$machine" ]] || check_fail "--serve host: $line"
[[ $(field "$line" table) == 象棋 ]] || check_fail "--serve table: $line"
[[ $(field "$line" free) == 4 ]] || check_fail "--serve free seats: $line"
[[ $(field "$line" port) == "$serve_port" ]] || check_fail "--serve port: $line"
echo "discovery: 象棋 --serve on h1 listed on h2 as '$machine', port $serve_port"
netns_unwatch "$serve_pid"
kill -TERM "$serve_pid"
netns_wait_until "象棋 --serve to end" sh -c "! kill -0 $serve_pid 2>/dev/null"
how=$(netns_how_ended "$serve_pid")
[[ $how == "exited with status 0" ]] || check_fail "象棋 --serve $how"
netns_wait_until "the table of 象棋 --serve to be gone on h2" has_event "$finder_log" lost "$machine"

# --- Records sent by hand -----------------------------------------------------------------------
long_host="Evil"$'\e'"[31m$(printf 'x%.0s' {1..240})"
shown_host="Evil[31m$(printf 'x%.0s' {1..56})"
netns_spawn_bus h1 "the overlong record" "$netns_work/long.log" avahi-publish -s "Hostile long" \
    _velmora-xiangqi._tcp 4243 version=1 "host=$long_host" table=t free=2
netns_spawn_bus h1 "the record with words for seats" "$netns_work/words.log" avahi-publish \
    -s "Hostile free" _velmora-xiangqi._tcp 4244 version=1 host=h table=t free=many
netns_spawn_bus h1 "the record that is not UTF-8" "$netns_work/bytes.log" avahi-publish \
    -s "Hostile bytes" _velmora-xiangqi._tcp 4245 version=1 $'host=\xff\xfe' table=t free=2
resolved_on_h2() {
    local listing
    listing=$(netns_exec_bus h2 timeout 10 avahi-browse -rtp _velmora-xiangqi._tcp 2>/dev/null)
    grep -q '^=.*Hostile\\032long;' <<<"$listing" && grep -q '^=.*Hostile\\032free;' <<<"$listing" &&
        grep -q '^=.*Hostile\\032bytes;' <<<"$listing"
}
netns_wait_until "the daemon on h2 to resolve the records sent by hand" resolved_on_h2
netns_wait_until "the overlong record on h2" has_event "$finder_log" found "Hostile long"
line=$(event_line "$finder_log" found "Hostile long")
[[ $(field "$line" host) == "$shown_host" ]] ||
    check_fail "the overlong host was not cut to 64 characters without its escape: $line"
# A finder started now gets every record from its daemon's cache at once.
out=$(netns_exec_bus h2 timeout 20 "$probe" --find 3)
grep -q $'^found\t.*\tHostile long\t' <<<"$out" || check_fail "a new finder missed the overlong table: $out"
for name in "Hostile free" "Hostile bytes"; do
    grep -q "	$name	" <<<"$out" && check_fail "a new finder listed the malformed '$name': $out"
    has_event "$finder_log" found "$name" && check_fail "the finder listed the malformed '$name'"
done

# --- A finder that starts after the table is up -------------------------------------------------
start_probe second h1 "the second announcer on h1" --publish Second 4246 Nuvo 桌 2 1
netns_wait_until "the second table on h2" has_event "$finder_log" found "Second"
out=$(netns_exec_bus h2 timeout 20 "$probe" --find 3)
line=$(awk -F'\t' '$1 == "found" && $4 == "Second"' <<<"$out")
[[ -n $line ]] || check_fail "a finder started on h2 did not list the table within 3 s: $out"
[[ -n $line ]] && echo "discovery: a finder started on h2 (the daemon had seen the table) listed it after $(cut -f3 <<<"$line") ms"
# The same on h3, whose daemon starts now and has seen nothing: it asks the network.
netns_start_avahi h3
netns_wait_until "the finder that waited on h3 to find the table" has_event "${probe_log[late]}" found Second
netns_wait_until "the announcer that waited on h3 to announce" grep -qx $'published\tLonely' "${probe_log[lonely]}"
netns_wait_until "the table of the announcer that waited on h2" has_event "$finder_log" found Lonely
netns_log "the finder and the announcer on h3 came to work when the daemon did"
out=$(netns_exec_bus h3 timeout 20 "$probe" --find 3)
line=$(awk -F'\t' '$1 == "found" && $4 == "Second"' <<<"$out")
[[ -n $line ]] || check_fail "a finder on a fresh daemon on h3 did not list the table within 3 s: $out"
[[ -n $line ]] && echo "discovery: a finder started on h3 (its daemon started a moment before) listed it after $(cut -f3 <<<"$line") ms"

# --- Names already taken, on the same host and on another -----------------------------------------
# The name each announcer has now: a host that finds its name taken later (two hosts probed for
# it at once) takes another.
published_name() { awk -F'\t' '$1 == "published" { name = $2 } END { print name }' "$1"; }
start_probe twin h1 "the twin announcer on h1" --publish Second 4247 Nuvo 桌 2 1
netns_wait_until "the twin on h1 to be announced" grep -q '^published' "${probe_log[twin]}"
[[ $(published_name "${probe_log[twin]}") != Second ]] ||
    check_fail "the twin on h1 kept the name taken on its own host"
start_probe namesake h3 "the namesake on h3" --publish Second 4248 Nuvo 桌 2 1
names_apart() {
    local twin namesake
    twin=$(published_name "${probe_log[twin]}")
    namesake=$(published_name "${probe_log[namesake]}")
    [[ -n $namesake && $namesake != Second && $namesake != "$twin" ]] &&
        grep -q "	$twin	" "$finder_log" && grep -q "	$namesake	" "$finder_log"
}
netns_wait_until "the namesake on h3 to take a free name, and h2 to list both" names_apart
netns_log "taken names: '$(published_name "${probe_log[twin]}")' on h1, '$(published_name "${probe_log[namesake]}")' on h3"

# --- More tables than a finder keeps -------------------------------------------------------------
start_probe many h1 "70 tables on h1" --publish Many 4249 Nuvo 桌 2 1 70
resolved_many() {
    (($(netns_exec_bus h2 timeout 10 avahi-browse -rtp _velmora-xiangqi._tcp 2>/dev/null |
        grep -c '^=.*;Many\\032[0-9]*;') >= 70))
}
netns_wait_until "the daemon on h2 to resolve the 70 tables" resolved_many
out=$(netns_exec_bus h2 timeout 20 "$probe" --find 3)
grep -qx $'tables\t64' <<<"$out" ||
    check_fail "a finder with 75 tables up did not keep 64: $(tail -n 1 <<<"$out")"
# Once they go, the finder that ran throughout is back to the 5 tables from before.
tell many withdraw
# Gone from the daemon first: a finder lists one of those left out while any is still there.
many_gone() {
    ! netns_exec_bus h2 timeout 10 avahi-browse -tp _velmora-xiangqi._tcp 2>/dev/null |
        grep -q ';Many\\032[0-9]*;' &&
        (($(grep -c $'^found\t.*\tMany [0-9]*\t' "$finder_log") ==
            $(grep -c $'^lost\t.*\tMany [0-9]*$' "$finder_log")))
}
netns_wait_until "the 70 tables to be gone on h2" many_gone
netns_log "of 75 tables up, a finder kept 64"

end_probes
grep -qx $'tables\t5' "$finder_log" ||
    check_fail "the finder on h2 did not end with the 5 tables up: $(tail -n 1 "$finder_log")"

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
