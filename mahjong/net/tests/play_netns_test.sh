#!/usr/bin/env bash
# Whole rounds between hosts of a private network: the real `象棋 --serve` on h1, three joiner
# probes on h2, h3 and h4 (seats 1, 2, 3; seat 4 is the computer's). With 100 ms +- 20 ms delay
# and 5 % loss on the host's link, rounds complete and every probe's log of each round it saw
# whole is the host's, line for line, with the same scores summing to 400. Then h2 is cut off
# at a round's end, before it has pressed 下一局 (the host waits for it): the host gives its seat
# to the computer within the 10 s silence rule, deals and plays on; once the network is back the
# probe rejoins with its token after 30 s without the network, gets seat 1 back and plays whole
# rounds again. Then the probe on h4 is killed with SIGKILL: its seat goes to the computer and
# the table plays on. Prints the time a round took under delay and the time to hand the seat
# over.
#
# Usage: play_netns_test.sh PATH_TO_象棋 PATH_TO_joiner_probe
set -uo pipefail

xiangqi=$1
probe=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../../tools/e2e/netns.sh
source "$here/../../../tools/e2e/netns.sh"

netns_init play
[[ -x $xiangqi ]] || netns_fail "no program at $xiangqi"
[[ -x $probe ]] || netns_fail "no probe program at $probe"
netns_require python3
netns_add_hosts 4

failures=0
check_fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
now_ms() { date +%s%3N; }

port=47321
rounds=3
host_log="$netns_work/host.log"
declare -A probe_log=() probe_pid=()
names=([2]=甲 [3]=乙 [4]=丙)

netns_delay h1 100 20
netns_loss h1 5

netns_spawn h1 "the --serve host on h1" "$host_log" \
    env VELMORA_PAUSES=0 QT_QPA_PLATFORM=offscreen "$xiangqi" --serve "$port"
host_pid=$netns_last_pid
netns_show_log_on_failure "the whole output of the host" "$host_log" 1000000
netns_wait_until "the join code" grep -q '^join code: ' "$host_log"
code=$(sed -n 's/^join code: //p' "$host_log" | head -n 1)
netns_log "host: join code $code"

# Joined one after another, so that h2 has seat 1, h3 seat 2, h4 seat 3.
for i in 2 3 4; do
    probe_log[$i]="$netns_work/probe-h$i.log"
    hold=()
    ((i == 2)) && hold=(--hold-after "$rounds")
    netns_spawn "h$i" "the joiner probe on h$i" "${probe_log[$i]}" \
        "$probe" "$(netns_addr h1):$port" --code "$code" --name "${names[$i]}" --seed "$i" \
        --rejoin "${hold[@]}"
    probe_pid[$i]=$netns_last_pid
    netns_show_log_on_failure "the whole output of the probe on h$i" "${probe_log[$i]}" 1000000
    netns_wait_until "the probe on h$i to be seated" grep -q '^seat: ' "${probe_log[$i]}"
    seat=$(sed -n 's/^seat: //p' "${probe_log[$i]}" | head -n 1)
    [[ $seat == $((i - 1)) ]] || netns_fail "the probe on h$i has seat $seat, not $((i - 1))"
done

count() { grep -c "$1" "$2"; }
# Whether file $2 has at least $3 lines matching $1.
at_least() { (($(count "$1" "$2") >= $3)); }
# Whether file $2 has at least $3 lines matching $1 after its first $4 lines.
at_least_after() { (($(tail -n +"$(($4 + 1))" "$2" | grep -c "$1") >= $3)); }

# Rounds under delay and loss, until the probe on h2 holds at the end of its third.
netns_timeout=$((netns_timeout * 4))
netns_wait_until "a round end on h2" at_least '^scores: ' "${probe_log[2]}" 1
first_end=$(now_ms)
netns_wait_until "$rounds round ends on h2" at_least '^scores: ' "${probe_log[2]}" "$rounds"
round_ms=$((($(now_ms) - first_end) / (rounds - 1)))
netns_wait_until "the probe on h2 to hold" at_least '^holding$' "${probe_log[2]}" 1
netns_timeout=$((netns_timeout / 4))
echo "measured: a round with three joiners under 100 ms +- 20 ms delay and 5 % loss: ${round_ms} ms"

# h2 cut off while the host waits for its 下一局: seat 1 goes to the computer within the silence
# rule, the next round is dealt without it, and the computer plays it.
host_lines=$(wc -l <"$host_log")
cut_at=$(now_ms)
netns_partition h2 on
saved_timeout=$netns_timeout
netns_timeout=25
netns_wait_until "seat 1 handed to the computer" \
    at_least_after '^seats: away person person computer$' "$host_log" 1 "$host_lines"
handover_ms=$(($(now_ms) - cut_at))
echo "measured: seat handed to the computer ${handover_ms} ms after the partition"
away_lines=$(wc -l <"$host_log")
netns_timeout=$saved_timeout
netns_wait_until "a move of seat 1 played by the computer" \
    at_least_after "^log: ${names[2]}：" "$host_log" 1 "$away_lines"

# The network stays down for 30 s in all, as a real outage might.
netns_timeout=45
since_at_least() { (($(now_ms) - $1 >= $2)); }
netns_wait_until "30 s of the partition" since_at_least "$cut_at" 30000
netns_timeout=$saved_timeout

# The network back: the probe rejoins with its token and has seat 1 again.
probe2_lines=$(wc -l <"${probe_log[2]}")
lift_at=$(now_ms)
netns_partition h2 off
netns_wait_until "the probe on h2 to rejoin" at_least_after '^seat: ' "${probe_log[2]}" 1 "$probe2_lines"
rejoin_ms=$(($(now_ms) - lift_at))
seat=$(tail -n +"$((probe2_lines + 1))" "${probe_log[2]}" | sed -n 's/^seat: //p' | head -n 1)
[[ $seat == 1 ]] || check_fail "the rejoined probe has seat $seat, not 1"
netns_wait_until "seat 1 a person's again" \
    at_least_after '^seats: person person person computer$' "$host_log" 1 "$away_lines"
echo "measured: rejoined ${rejoin_ms} ms after the partition was lifted"
# Two round ends after the rejoin: the first may be of the round replayed to it, the second was
# played whole by the person again.
netns_timeout=$((netns_timeout * 4))
netns_wait_until "two round ends on h2 after the rejoin" \
    at_least_after '^scores: ' "${probe_log[2]}" 2 "$probe2_lines"
netns_wait_until "the next round on h2 after the rejoin" \
    at_least_after '^round$' "${probe_log[2]}" 2 "$probe2_lines"
netns_timeout=$((netns_timeout / 4))

# The probe on h4 killed without a word: its seat goes to the computer within the silence rule
# and the table plays on.
netns_unwatch "${probe_pid[4]}"
kill_lines=$(wc -l <"$host_log")
kill -KILL "${probe_pid[4]}"
netns_wait_until "the killed probe to be gone" sh -c "! kill -0 ${probe_pid[4]} 2>/dev/null"
how=$(netns_how_ended "${probe_pid[4]}")
[[ $how == "killed by SIGKILL" ]] || check_fail "the probe on h4 $how, not killed by SIGKILL"
netns_timeout=25
netns_wait_until "seat 3 handed to the computer" \
    at_least_after '^seats: person person away computer$' "$host_log" 1 "$kill_lines"
netns_timeout=$saved_timeout
gone_lines=$(wc -l <"$host_log")
netns_timeout=$((netns_timeout * 4))
netns_wait_until "a move of seat 3 played by the computer" \
    at_least_after "^log: ${names[4]}：" "$host_log" 1 "$gone_lines"
netns_wait_until "a round end on h2 after the kill" \
    at_least_after '^scores: ' "${probe_log[2]}" 1 "$(wc -l <"${probe_log[2]}")"
netns_timeout=$((netns_timeout / 4))

# Everyone ended by pid: the probes leave, then the host ends the table.
for i in 2 3; do
    netns_unwatch "${probe_pid[$i]}"
    kill -TERM "${probe_pid[$i]}"
done
for i in 2 3; do
    netns_wait_until "the probe on h$i to end" sh -c "! kill -0 ${probe_pid[$i]} 2>/dev/null"
    how=$(netns_how_ended "${probe_pid[$i]}")
    [[ $how == "exited with status 0" ]] || check_fail "the probe on h$i $how"
done
netns_unwatch "$host_pid"
kill -TERM "$host_pid"
netns_wait_until "the host to end" sh -c "! kill -0 $host_pid 2>/dev/null"
how=$(netns_how_ended "$host_pid")
[[ $how == "exited with status 0" ]] || check_fail "the host $how"

for file in "$host_log" "${probe_log[@]}"; do
    if grep -qE '^(==[0-9]+==ERROR: |SUMMARY: (Address|UndefinedBehavior)Sanitizer)|: runtime error: ' "$file"; then
        check_fail "a sanitizer report in $file"
    fi
done

# Each round a probe saw whole (its log cleared before and after, a round end between) is one of
# the host's rounds, line for line, in the host's order; every probe that saw a round has the
# same scores for it, summing to 400. The probe on h2 saw whole rounds after its rejoin.
if ! python3 - "$host_log" "$probe2_lines" "${probe_log[2]}" "${probe_log[3]}" "${probe_log[4]}" <<'EOF'; then
import sys

def rounds(path):
    """The closed rounds of a log: (first line number, log lines, scores or None)."""
    out, current, start, scores = [], None, 0, None
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line == "round":
                if current is not None:
                    out.append((start, current, scores))
                current, start, scores = [], number, None
            elif current is not None and line.startswith("log: "):
                current.append(line)
            elif current is not None and line.startswith("scores: "):
                scores = [int(x) for x in line.split()[1:]]
    return out

host = [r[1] for r in rounds(sys.argv[1])]
rejoined_after = int(sys.argv[2])
bad = 0
scores_of = {}
for k, path in enumerate(sys.argv[3:]):
    last, whole, after_rejoin = -1, 0, 0
    for start, lines, scores in rounds(path):
        if scores is None:
            continue
        matches = [i for i, h in enumerate(host) if h == lines and i > last]
        if not matches:
            print(f"FAIL: {path}: the round from line {start} ({len(lines)} lines) is none of "
                  f"the host's {len(host)} rounds after round {last + 1}", file=sys.stderr)
            bad += 1
            continue
        last = matches[0]
        whole += 1
        if k == 0 and start > rejoined_after:
            after_rejoin += 1
        if sum(scores) != 400:
            print(f"FAIL: {path}: scores {scores} of round {last + 1} do not sum to 400",
                  file=sys.stderr)
            bad += 1
        if scores_of.setdefault(last, scores) != scores:
            print(f"FAIL: {path}: scores {scores} of round {last + 1}, another probe saw "
                  f"{scores_of[last]}", file=sys.stderr)
            bad += 1
    print(f"{path}: {whole} whole rounds equal the host's")
    if whole < 2:
        print(f"FAIL: {path}: only {whole} whole rounds", file=sys.stderr)
        bad += 1
    if k == 0 and after_rejoin < 1:
        print(f"FAIL: {path}: no whole round after the rejoin", file=sys.stderr)
        bad += 1
print(f"host: {len(host)} rounds")
sys.exit(1 if bad else 0)
EOF
    check_fail "the probes' logs and the host's differ"
fi
for i in 2 3 4; do
    errors=$(count '^error$' "${probe_log[$i]}")
    ((errors == 0)) || check_fail "the host refused $errors moves of the probe on h$i"
done

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
