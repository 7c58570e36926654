#!/usr/bin/env bash
# Debian's and freedesktop's own checks of the package the package test built (and unpacked) in
# SCRATCH_DIR: `lintian --pedantic` on the .deb, with no overrides; `appstreamcli validate
# --pedantic` on its metadata, alone and with the desktop entries and icons it refers to;
# `desktop-file-validate` on every desktop entry; and man-db on every manual page at the usual
# width of 80 columns. Each must have nothing to say; whatever one says is printed.
# Usage: package_lint_test.sh SCRATCH_DIR
set -euo pipefail
source "$(dirname "$0")/common.sh"
scratch=$1
require_tools lintian appstreamcli desktop-file-validate man dpkg

deb="$scratch/cpack/velmora-games_1.0_$(dpkg --print-architecture).deb"
root="$scratch/root"
if [[ ! -f $deb || ! -d $root ]]; then
    echo "FAIL: no package in $scratch (the packaging_package test leaves it there)" >&2
    exit 1
fi

# Runs a checker; fails with its words when it exits with an error or says anything at all but
# lines matching `quiet` (an extended regular expression; "" for none).
check_silent() {
    local what=$1 quiet=$2 status=0 report
    shift 2
    report=$("$@" 2>&1) || status=$?
    if [[ -n $quiet ]]; then
        report=$(grep -Ev "$quiet" <<<"$report" || true)
    fi
    if [[ $status -ne 0 || -n $report ]]; then
        fail "$what (status $status):"$'\n'"$report"
    else
        echo "ok   $what"
    fi
}

# lintian's own note when it runs as root (the tests may) is about the run, not the package.
check_silent "lintian --pedantic" '^running with root privileges is not recommended!$' \
    lintian --pedantic --no-override "$deb"

metainfo="$root/usr/share/metainfo/$COMPONENT_ID.metainfo.xml"
check_silent "appstreamcli validate --pedantic" '^✔ Validation was successful\.$' \
    appstreamcli validate --no-net --pedantic --explain "$metainfo"
check_silent "appstreamcli validate-tree --pedantic" '^✔ Validation was successful\.$' \
    appstreamcli validate-tree --no-net --pedantic --explain "$root"

for entry in "${PROGRAMS[@]}"; do
    id=${entry##*|}
    check_silent "desktop-file-validate $id.desktop" "" \
        desktop-file-validate "$root/usr/share/applications/$id.desktop"
done

# As a reader's man lays them out (lintian looks at a wider page and lets Chinese lines overflow).
man_warnings() { LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" >/dev/null; }
while read -r page; do
    check_silent "man --warnings ${page#"$root"/}" "" man_warnings "$page"
done < <(find "$root/usr/share/man" -name '*.6.gz' | sort)
finish
