#!/usr/bin/env python3
"""The second-try rule of ./test on scratch ctest projects: each row's tests fail a given number
of times before they pass; the run must pass or fail as the rule says, and name exactly the
tests that passed only at a second try.

Usage: second_try_test.py SECOND_TRY"""
import dataclasses
import pathlib
import subprocess
import sys
import tempfile


@dataclasses.dataclass
class Test:
    name: str
    failures: int = 0  # how many runs fail before it passes (99: always)
    labels: str = ""
    fixture_setup: str = ""
    fixture_required: str = ""


@dataclasses.dataclass
class Row:
    name: str
    tests: list[Test]
    passes: bool
    second_tries: list[str]


ROWS = [
    Row(name="every test passes", tests=[Test(name="plain"), Test(name="e2e", labels="e2e")],
        passes=True, second_tries=[]),
    Row(name="an in-process test that fails once fails the run",
        tests=[Test(name="plain", failures=1), Test(name="e2e", labels="e2e")],
        passes=False, second_tries=[]),
    Row(name="an end-to-end test that fails once passes at its second try, and is named",
        tests=[Test(name="plain"), Test(name="e2e", failures=1, labels="e2e")],
        passes=True, second_tries=["e2e"]),
    Row(name="an end-to-end test that fails twice fails the run",
        tests=[Test(name="e2e", failures=2, labels="e2e")], passes=False, second_tries=[]),
    Row(name="a fixture that fails once fails the run, even one labelled e2e",
        tests=[Test(name="setup", failures=1, labels="e2e", fixture_setup="fx"),
               Test(name="user", labels="e2e", fixture_required="fx")],
        passes=False, second_tries=[]),
    Row(name="a test that fails once beside one that fails for good: no second try at all",
        tests=[Test(name="e2e", failures=1, labels="e2e"), Test(name="plain", failures=99)],
        passes=False, second_tries=[]),
    Row(name="an end-to-end test that needs a fixture runs again with it",
        tests=[Test(name="setup", fixture_setup="fx"),
               Test(name="user", failures=1, labels="e2e", fixture_required="fx")],
        passes=True, second_tries=["user"]),
]


def project(root: pathlib.Path, tests: list[Test]) -> str:
    lines = ["cmake_minimum_required(VERSION 3.25)", "project(scratch NONE)", "enable_testing()"]
    for test in tests:
        # Fails while its count of runs so far is below `failures`.
        script = (f'n=$(cat {root}/{test.name}.runs 2>/dev/null || echo 0); '
                  f'echo $((n + 1)) >{root}/{test.name}.runs; [ "$n" -ge {test.failures} ]')
        lines.append(f"add_test(NAME {test.name} COMMAND sh -c [=[{script}]=])")
        for prop, value in (("LABELS", test.labels), ("FIXTURES_SETUP", test.fixture_setup),
                            ("FIXTURES_REQUIRED", test.fixture_required)):
            if value:
                lines.append(f"set_tests_properties({test.name} PROPERTIES {prop} {value})")
    return "\n".join(lines) + "\n"


def main() -> int:
    second_try = sys.argv[1]
    failures = 0
    for row in ROWS:
        with tempfile.TemporaryDirectory() as scratch:
            root = pathlib.Path(scratch)
            (root / "src").mkdir()
            (root / "src" / "CMakeLists.txt").write_text(project(root, row.tests))
            subprocess.run(["cmake", "-S", root / "src", "-B", root / "build"], check=True,
                           capture_output=True)
            report = root / "report"
            report.touch()
            done = subprocess.run([sys.executable, second_try, root / "build", report, "--",
                                   "--test-dir", root / "build"], capture_output=True, text=True)
            named = [line.split(" (in ")[0] for line in report.read_text().splitlines()]
        ok = (done.returncode == 0) == row.passes and named == row.second_tries
        if ok:
            print(f"ok   {row.name}")
        else:
            print(f"FAIL: {row.name}: exit {done.returncode}, second tries {named}; expected "
                  f"{'a pass' if row.passes else 'a failure'}, second tries {row.second_tries}\n"
                  f"{done.stdout}{done.stderr}")
            failures += 1
    print(f"{failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
