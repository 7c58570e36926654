#!/usr/bin/env python3
"""Runs the strength program with a few rounds and checks that it prints every figure: the JSON
list with one object per level and opponent and exactly its fields, and the table. The figures
themselves are measurements, not checked here (only that no move broke the rules)."""
import json
import subprocess
import sys

FIELDS = {"level", "against", "rounds", "points_per_round", "ci95", "win_rate",
          "self_drawn_rate", "deal_in_rate", "drawn_rate", "illegal_moves",
          "decision_ms_median", "decision_ms_p99"}
PAIRINGS = [("普通", "普通"), ("進階", "普通"), ("高手", "普通"), ("高手", "進階")]


def main(program: str) -> int:
    failures = []
    out = subprocess.run([program, "--rounds", "40", "--seed", "5", "--json"], check=True,
                         capture_output=True, text=True, timeout=600).stdout
    rows = json.loads(out)
    if [(r.get("level"), r.get("against")) for r in rows] != PAIRINGS:
        failures.append(f"pairings: {[(r.get('level'), r.get('against')) for r in rows]}")
    for r in rows:
        if set(r) != FIELDS:
            failures.append(f"fields of {r.get('level')}: {sorted(set(r) ^ FIELDS)}")
        if r.get("rounds") != 40:
            failures.append(f"rounds of {r.get('level')}: {r.get('rounds')}")
        if r.get("illegal_moves") != 0:
            failures.append(f"illegal moves of {r.get('level')}: {r.get('illegal_moves')}")
        for name in FIELDS - {"level", "against"}:
            if not isinstance(r.get(name), (int, float)):
                failures.append(f"{name} of {r.get('level')} is not a number")

    table = subprocess.run([program, "--rounds", "8", "--seed", "5"], check=True,
                           capture_output=True, text=True, timeout=600).stdout.splitlines()
    body = [line for line in table if line.startswith("| ") and not line.startswith("| Level")]
    if len(body) != len(PAIRINGS):
        failures.append(f"table rows: {len(body)}")

    bad = subprocess.run([program, "--rounds", "zero"], capture_output=True, text=True)
    if bad.returncode != 2 or "usage" not in bad.stderr:
        failures.append("a bad option is not refused with the usage")

    for f in failures:
        print(f"FAIL: {f}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
