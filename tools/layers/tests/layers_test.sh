#!/usr/bin/env bash
# The layer check passes on the source tree, and fails on small trees that break the stack.
set -uo pipefail
check=$1 source=$2
failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

expect() { # expect STATUS DESCRIPTION TREE
    local want=$1 what=$2 tree=$3 got
    "$check" "$tree" >"$scratch/out" 2>&1
    got=$?
    if [[ $got -ne $want ]]; then
        echo "FAIL: $what: exit $got, expected $want"; cat "$scratch/out"
        failures=$((failures + 1))
    fi
}

expect 0 "the source tree" "$source"

tree() { # tree NAME FILE LINE: a one-file tree under $scratch/NAME
    mkdir -p "$scratch/$1/mahjong/$(dirname "$2")"
    printf '%s\n' "$3" >"$scratch/$1/mahjong/$2"
    echo "$scratch/$1"
}
expect 0 "an include downwards" "$(tree down table/a.cpp '#include "mahjong/rules/hand.h"')"
expect 1 "an include upwards" "$(tree up state/a.cpp '#include "mahjong/table/round_flow.h"')"
expect 1 "a test including upwards" "$(tree uptest dialogs/tests/t.cpp '#include "mahjong/app/mainform.h"')"
expect 1 "Qt in the rules" "$(tree qt rules/a.h '#include <QString>')"
expect 1 "Qt in the state's tests" "$(tree qttest state/tests/t.cpp '  #  include <QtCore/QString>')"
expect 1 "an unknown folder" "$(tree unknown misc/a.cpp '')"
common() { # common NAME HEADER-LINE: a tree whose rules include common/c.h, which holds the line
    local root
    root=$(tree "$1" rules/a.cpp '#include "common/c.h"')
    mkdir -p "$root/common"
    printf '%s\n' "$2" >"$root/common/c.h"
    echo "$root"
}
expect 0 "a plain-C++ header of common in the rules" "$(common plain '#include <random>')"
expect 1 "a Qt header of common in the rules" "$(common qt '#include <QFont>')"

echo "$failures failed"
((failures == 0))
