#!/usr/bin/env bash
# Installs the build into a prefix whose name needs quoting in an Exec line, then checks every
# desktop entry there: it validates, its Exec and TryExec name the program installed beside
# the launcher, it starts the program in its folder, its icons are there at every size; and the
# help page is there with every picture it names.
# Usage: desktop_entries_test.sh CMAKE BUILD_DIR SCRATCH_DIR
set -euo pipefail
source "$(dirname "$0")/common.sh"
cmake=$1 build=$2 scratch=$3
require_tools desktop-file-validate

rm -rf "$scratch"
mkdir -p "$scratch"
prefix="$scratch/prefix with space, \$dollar & 'quote'/usr"
if ! "$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
fi

for entry in "${PROGRAMS[@]}"; do
    check_desktop_entry "" "$prefix" "${entry%%|*}" "${entry##*|}"
done
check_help_page "" "$prefix"
finish
