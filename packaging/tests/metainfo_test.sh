#!/usr/bin/env bash
# Validates the collection's AppStream metadata as the build configured it.
# Usage: metainfo_test.sh METAINFO_FILE
set -euo pipefail
source "$(dirname "$0")/common.sh"
require_tools appstreamcli

# Pedantic: not even a note may be left. Success is one line that says so.
status=0
report=$(appstreamcli validate --no-net --pedantic --explain "$1" 2>&1) || status=$?
if [[ $status -ne 0 || $(grep -cv "Validation was successful" <<<"$report") -ne 0 ]]; then
    fail "appstreamcli validate --pedantic (status $status): $report"
fi
finish
