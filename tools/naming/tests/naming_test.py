#!/usr/bin/env python3
"""The naming check passes on the source tree, and fails on small trees that break the rule."""
import os
import subprocess
import sys
import tempfile

check, source = sys.argv[1], sys.argv[2]

# Each case: a one-file tree (path, text), the exit status the check gives and the names it
# reports.
CASES = [
    dict(what="a camelCase member", path="mahjong/table/a.h",
         text="class A {\n    void pressButton();\n};\n", status=0, names=[]),
    dict(what="a PascalCase member", path="mahjong/table/a.h",
         text="class A {\n    void PressButton();\n};\n", status=1, names=["PressButton"]),
    dict(what="a PascalCase definition of a member", path="handgame/a.cpp",
         text="int RoundFlow::HandCellAt(QPointF pos) {\n    return 0;\n}\n", status=1,
         names=["HandCellAt"]),
    dict(what="a static one returning a reference", path="common/a.h",
         text="struct B {\n    static const QString& FillBox(int x);\n};\n", status=1,
         names=["FillBox"]),
    dict(what="a free function returning a template", path="launcher/a.cpp",
         text="std::function<QVariant(Table&)> ClientArea(On on) {\n    return {};\n}\n",
         status=1, names=["ClientArea"]),
    dict(what="one of the game's own names", path="mahjong/rules/a.h",
         text="bool IsWinningHand(const Hand& hand);\nvoid DealRound();\n", status=0,
         names=[]),
    dict(what="constructors, macros, Qt values and calls", path="mahjong/state/a.cpp",
         text="A::A(int x) : B(x) {}\nexplicit Chess(int seed);\nQ_DECLARE_METATYPE(Move)\n"
              "QRect r() {\n    return QRect(0, 0, 1, 1);\n}\nauto* p = new QLabel(this);\n"
              "const bool blank = a && QColor(1) == b;\nconst QRect s = r & QRect(1, 1, 2, 2);\n",
         status=0, names=[]),
    dict(what="names in comments and strings", path="rulesviewer/a.cpp",
         text="// void PressButton();\nconst char* s = \"void FillBox(int)\";\n"
              "/* int WallTest(); */\n", status=0, names=[]),
    dict(what="a framework's hooks and benchmarks", path="mahjong/bench/a.cpp",
         text="void SetUp() override;\nvoid BM_DealRound(benchmark::State& state) {}\n",
         status=0, names=[]),
    dict(what="a folder outside the programs", path="packaging/a.cpp",
         text="void PressButton();\n", status=0, names=[]),
]

failures = 0


def run(root):
    p = subprocess.run([sys.executable, check, root], capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


status, out = run(source)
if status != 0:
    print(f"FAIL: the source tree: exit {status}\n{out}")
    failures += 1

for case in CASES:
    with tempfile.TemporaryDirectory() as root:
        path = os.path.join(root, case["path"])
        os.makedirs(os.path.dirname(path))
        with open(path, "w", encoding="utf-8") as f:
            f.write(case["text"])
        status, out = run(root)
        reported = sorted(line.split(": ")[1].split()[0] for line in out.splitlines() if ": " in line)
        if status != case["status"] or reported != sorted(case["names"]):
            print(f"FAIL: {case['what']}: exit {status}, reported {reported}; expected exit "
                  f"{case['status']}, {sorted(case['names'])}\n{out}")
            failures += 1

print(f"{failures} failed")
sys.exit(1 if failures else 0)
