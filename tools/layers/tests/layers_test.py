#!/usr/bin/env python3
"""The layer check on the source tree, and on small scratch trees, each with a README table and a
few files, that keep to the table or break it in one way.

Usage: layers_test.py CHECK SOURCE_DIR"""
import dataclasses
import pathlib
import subprocess
import sys
import tempfile

# The shape of the README's tables: the mahjong layers, then the other folders.
README = """\
| Folder | Library | What it holds | May use |
|---|---|---|---|
| `mahjong/rules/` | `mahjong_rules` | rules | std only, and `common/random_stream.h` |
| `mahjong/computer/` | `mahjong_computer` | decisions | rules |
| `mahjong/state/` | `mahjong_state` | wall | rules |
| `mahjong/assets/` | `mahjong_assets` | pictures | Qt Gui |
| `mahjong/table/` | `mahjong_table` | table | state, computer, assets, common |
| `mahjong/dialogs/` | `mahjong_dialogs` | dialogs | state, common; POSIX |
| `mahjong/app/` | `mahjong_app` | main window | table, dialogs |
| `mahjong/bench/` | | benchmarks | any |
{extra}
Other folders:

| Folder | What it holds | May use |
|---|---|---|
| `common/` | helpers | Qt, libxcb, fontconfig |
"""
# Headers every tree has: a plain one in common, one of common that uses Qt, and the files the
# rows include.
BASE = {
    "common/random_stream.h": "#include <cstdint>\n#include <random>\n",
    "common/fonts.h": "#include <QFont>\n",
    "mahjong/rules/hand.h": "#include <array>\n",
    "mahjong/computer/decisions.h": '#include "mahjong/rules/hand.h"\n',
    "mahjong/state/chess.h": '#include "common/random_stream.h"\n#include "mahjong/rules/hand.h"\n',
    "mahjong/assets/artwork_geometry.h": "#include <QRect>\n#include <QRgb>\n",
    "mahjong/table/round_flow.h": '#include "mahjong/state/chess.h"\n#include <QObject>\n',
    "mahjong/dialogs/setform.h": '#include "mahjong/state/chess.h"\n#include <QDialog>\n',
    "mahjong/app/mainform.h": '#include "mahjong/table/round_flow.h"\n',
}


@dataclasses.dataclass
class Row:
    name: str
    files: dict[str, str]
    violation: str | None  # a piece of the expected message; None: the tree passes
    extra_rows: str = ""   # more rows of the layer table


ROWS = [
    Row(name="the scratch tree as it is", files={}, violation=None),
    Row(name="an include of a layer above, rooted",
        files={"mahjong/table/a.cpp": '#include "mahjong/rules/hand.h"\n'}, violation=None),
    Row(name="a layer reached in turn: the table uses rules through state",
        files={"mahjong/table/b.cpp": '#include "mahjong/rules/hand.h"\n#include <QImage>\n'},
        violation=None),
    Row(name="the dialogs include the table (not in their cell)",
        files={"mahjong/dialogs/a.cpp": '#include "mahjong/table/round_flow.h"\n'},
        violation="dialogs includes mahjong/table/round_flow.h"),
    Row(name="a dialogs test includes the table",
        files={"mahjong/dialogs/tests/t.cpp": '#include "mahjong/table/round_flow.h"\n'},
        violation="mahjong/dialogs/tests/t.cpp: dialogs includes mahjong/table/round_flow.h"),
    Row(name="the assets include the computer's decisions",
        files={"mahjong/assets/a.cpp": '#include "mahjong/computer/decisions.h"\n'},
        violation="assets includes mahjong/computer/decisions.h"),
    Row(name="the rules include the table by a relative path",
        files={"mahjong/rules/a.cpp": '#include "../table/round_flow.h"\n'},
        violation="rules includes mahjong/table/round_flow.h"),
    Row(name="the state includes the main window in angle brackets",
        files={"mahjong/state/a.cpp": "#include <mahjong/app/mainform.h>\n"},
        violation="state includes mahjong/app/mainform.h"),
    Row(name="a relative include within the layer",
        files={"mahjong/rules/a.cpp": '#include "hand.h"\n'}, violation=None),
    Row(name="Qt in the rules",
        files={"mahjong/rules/a.h": "#include <QString>\n"},
        violation="rules may use std only, but includes <QString> (Qt Core)"),
    Row(name="Qt in the computer, which uses rules only",
        files={"mahjong/computer/a.cpp": "#include <QList>\n"},
        violation="computer may use std only, but includes <QList>"),
    Row(name="Qt in the state's tests, with odd spacing",
        files={"mahjong/state/tests/t.cpp": "  #  include <QtCore/QString>\n"},
        violation="state may use std only, but includes <QtCore/QString> (Qt Core)"),
    Row(name="GoogleTest in the rules' tests",
        files={"mahjong/rules/tests/t.cpp": "#include <gtest/gtest.h>\n#include <vector>\n"},
        violation=None),
    Row(name="GoogleTest outside the tests",
        files={"mahjong/rules/a.cpp": "#include <gtest/gtest.h>\n"},
        violation="includes <gtest/gtest.h> (GoogleTest)"),
    Row(name="POSIX in the rules",
        files={"mahjong/rules/a.cpp": "#include <unistd.h>\n"},
        violation="rules may use std only, but includes <unistd.h> (POSIX)"),
    Row(name="POSIX in the dialogs, whose cell names it",
        files={"mahjong/dialogs/a.cpp": "#include <sys/stat.h>\n#include <unistd.h>\n"},
        violation=None),
    Row(name="Qt Widgets in the assets, which may use Qt Gui",
        files={"mahjong/assets/a.cpp": "#include <QWidget>\n"},
        violation="includes <QWidget> (Qt Widgets)"),
    Row(name="the plain header of common in the rules",
        files={"mahjong/rules/a.cpp": '#include "common/random_stream.h"\n'}, violation=None),
    Row(name="another header of common in the rules",
        files={"mahjong/rules/a.cpp": '#include "common/fonts.h"\n'},
        violation="rules includes common/fonts.h"),
    Row(name="Qt two headers deep below common's plain header",
        files={"common/random_stream.h": '#include "common/seed.h"\n',
               "common/seed.h": '#include "common/clock.h"\n',
               "common/clock.h": "#include <QDateTime>\n",
               "mahjong/rules/a.cpp": '#include "common/random_stream.h"\n'},
        violation="includes <QDateTime> (Qt Core) (through common/random_stream.h -> "
                  "common/seed.h -> common/clock.h)"),
    Row(name="Qt through a header of the rules, for the computer",
        files={"mahjong/rules/hand.h": "#include <QVector>\n",
               "mahjong/computer/a.cpp": '#include "mahjong/rules/hand.h"\n'},
        violation="mahjong/computer/a.cpp: computer may use std only, but includes <QVector> "
                  "(Qt Core) (through mahjong/rules/hand.h)"),
    Row(name="an include that is nowhere in the tree",
        files={"mahjong/table/a.cpp": '#include "mahjong/table/missing.h"\n'},
        violation='includes "mahjong/table/missing.h", which is nowhere in the source tree'),
    Row(name="a folder that is no row of the table",
        files={"mahjong/net/a.cpp": '#include "mahjong/table/round_flow.h"\n'},
        violation="net/ is no layer of the README's table"),
    Row(name="the same folder once the table has its row",
        files={"mahjong/net/a.cpp": '#include "mahjong/table/round_flow.h"\n#include <QTcpSocket>\n'},
        extra_rows="| `mahjong/net/` | `mahjong_net` | play over the network | table; Qt Network |",
        violation=None),
    Row(name="a row whose cell names a layer below it",
        files={}, extra_rows="| `mahjong/early/` | | misplaced | net |\n"
                             "| `mahjong/net/` | | network | table |",
        violation="mahjong/early may use net, which is not above it"),
    Row(name="a cell with a word the check does not know",
        files={}, extra_rows="| `mahjong/net/` | | network | tabel |",
        violation="mahjong/net may use 'tabel'"),
]


def run(check: str, root: pathlib.Path) -> tuple[int, str]:
    done = subprocess.run([sys.executable, check, str(root)], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def main() -> int:
    check, source = sys.argv[1], pathlib.Path(sys.argv[2])
    failures = 0
    status, output = run(check, source)
    if status != 0:
        print(f"FAIL: the source tree: exit {status}\n{output}")
        failures += 1
    else:
        print("ok   the source tree")
    for row in ROWS:
        with tempfile.TemporaryDirectory() as scratch:
            root = pathlib.Path(scratch)
            (root / "README.md").write_text(README.format(extra=row.extra_rows),
                                            encoding="utf-8")
            for path, text in {**BASE, **row.files}.items():
                (root / path).parent.mkdir(parents=True, exist_ok=True)
                (root / path).write_text(text, encoding="utf-8")
            status, output = run(check, root)
        if row.violation is None:
            ok = status == 0
            want = "no violation"
        else:
            ok = status == 1 and row.violation in output
            want = f"a violation saying '{row.violation}'"
        if ok:
            print(f"ok   {row.name}")
        else:
            print(f"FAIL: {row.name}: exit {status}, expected {want}; the check said:\n{output}")
            failures += 1
    print(f"{failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
