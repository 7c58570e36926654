#!/usr/bin/env bash
# Validates the collection's AppStream metadata as the build configured it.
# Usage: metainfo_test.sh METAINFO_FILE
set -euo pipefail
source "$(dirname "$0")/common.sh"
require_tools appstreamcli

if ! report=$(appstreamcli validate --no-net --strict --explain "$1" 2>&1); then
    fail "appstreamcli validate: $report"
fi
finish
