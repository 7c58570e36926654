#!/usr/bin/env bash
# Runs a test program as an ordinary user: as root some cases cannot be built (the superuser
# enters every folder). Skips (77) where no ordinary user can run it here.
# Usage: as_ordinary_user.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
if [[ $(id -u) -ne 0 ]]; then
    exec "$@"
fi
command -v setpriv >/dev/null || { echo "SKIP: setpriv is not installed"; exit 77; }
as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
if ! "${as_nobody[@]}" test -x "$1"; then
    echo "SKIP: the user nobody cannot run $1 (a folder on its way is closed to it)"
    exit 77
fi
scratch=$(mktemp -d)
chmod 777 "$scratch"
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
HOME=$scratch TMPDIR=$scratch "${as_nobody[@]}" "$@"
