#!/usr/bin/env bash
# The test network itself (netns.sh), with plain UDP between two hosts: without anything set the
# round trip is short and nothing is lost; 5 % loss on a host loses some datagrams but not all;
# a delay of 100 ms +- 20 ms on a host makes a round trip about 200 ms, never under 160 ms; a
# partition stops every datagram and lifting it lets them through again. Prints what it
# measured.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../netns.sh
source "$here/../netns.sh"

netns_init bed
netns_require python3
netns_add_hosts 2
probe=("python3" "$here/udp_probe.py")
server=$(netns_addr h2)

failures=0
check_fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# "sent N received M ..." -> the value after the word $2 in $1.
value() { awk -v k="$2" '{ for (i = 1; i < NF; i++) if ($i == k) print $(i + 1) }' <<<"$1"; }

netns_spawn h2 "the echo server on h2" "$netns_work/echo.log" "${probe[@]}" serve "$server" 9000
answers() { netns_exec h1 "${probe[@]}" lost "$server" 9000 1 | grep -q 'received 1'; }
netns_wait_until "the echo server to answer" answers

out=$(netns_exec h1 "${probe[@]}" rtt "$server" 9000 20)
echo "plain: $out"
[[ $(value "$out" received) == 20 ]] || check_fail "datagrams were lost on a plain network: $out"

netns_loss h2 5
out=$(netns_exec h1 "${probe[@]}" burst "$server" 9000 400)
received=$(value "$out" received)
echo "5 % loss each way: $out ($((400 - received)) lost; about 39 expected)"
((received < 400)) || check_fail "5 % loss lost nothing: $out"
((received > 0)) || check_fail "5 % loss lost everything: $out"
netns_loss h2 0
out=$(netns_exec h1 "${probe[@]}" rtt "$server" 9000 20)
[[ $(value "$out" received) == 20 ]] || check_fail "datagrams were lost once the loss was lifted: $out"

netns_delay h2 100 20
out=$(netns_exec h1 "${probe[@]}" rtt "$server" 9000 20)
echo "100 ms +- 20 ms delay: $out"
[[ $(value "$out" received) == 20 ]] || check_fail "datagrams were lost with the delay: $out"
# Each way waits 80 to 120 ms: no round trip can be shorter than 160 ms. The median is near
# 200 ms; a busy machine adds to it, so its bound is loose.
awk -v m="$(value "$out" min)" 'BEGIN { exit !(m >= 160) }' ||
    check_fail "a round trip was shorter than the delay allows: $out"
awk -v m="$(value "$out" median)" 'BEGIN { exit !(m >= 170 && m <= 400) }' ||
    check_fail "the median round trip is not about 200 ms: $out"

netns_partition h2 on
out=$(netns_exec h1 "${probe[@]}" lost "$server" 9000 5)
echo "partition: $out"
[[ $(value "$out" received) == 0 ]] || check_fail "datagrams crossed the partition: $out"
netns_partition h2 off
out=$(netns_exec h1 "${probe[@]}" rtt "$server" 9000 5)
echo "partition lifted: $out"
[[ $(value "$out" received) == 5 ]] || check_fail "datagrams were lost after the partition: $out"

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
