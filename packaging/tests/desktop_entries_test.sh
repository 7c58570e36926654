#!/usr/bin/env bash
# Installs the build into a prefix whose name needs quoting in an Exec line, then checks every
# desktop entry there: it validates, its Exec and TryExec name the program installed beside
# the launcher, it starts the program in its folder, its icons are there at every size; and the
# help page is there with every picture it names; and the install holds just what the layout
# says, its commands in bin.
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
# The whole install, with the commands in bin under a prefix other than /usr or /usr/local.
if ! report=$(diff <(expected_files "$prefix" "$prefix/$DATA_DIR/$HELP_PAGE" bin | sort) \
    <(find "$prefix" ! -type d | sort)); then
    fail "the install holds other files than the layout ('<' missing, '>' unexpected):"$'\n'"$report"
fi
for entry in "${PROGRAMS[@]}"; do
    program=${entry%%|*}
    command=$(command_of "$entry")
    [[ $(readlink -f "$prefix/bin/$command") == "$(readlink -f "$prefix/$PROGRAM_DIR/$program")" ]] \
        || fail "bin/$command does not lead to $program"
done
finish
