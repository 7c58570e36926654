#!/usr/bin/env bash
# Builds the Debian package from this build with CPack, checks its control fields and its
# contents, and unpacks it into SCRATCH_DIR/root, where the end-to-end test runs it.
# Usage: package_test.sh CPACK BUILD_DIR SCRATCH_DIR
set -euo pipefail
source "$(dirname "$0")/common.sh"
cpack=$1 build=$2 scratch=$3
require_tools dpkg-deb dpkg desktop-file-validate appstreamcli

rm -rf "$scratch"
mkdir -p "$scratch"
# Under the plainest locale, where nothing can be read from the Chinese file names: packaging
# must not depend on the caller's locale.
if ! (cd "$scratch" && LC_ALL=C LANG=C LC_CTYPE=C "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/cpack") \
    >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    echo "FAIL: cpack -G DEB" >&2
    exit 1
fi

arch=$(dpkg --print-architecture)
deb="$scratch/cpack/velmora-games_1.0_$arch.deb"
if [[ ! -f $deb ]]; then
    ls -l "$scratch/cpack" >&2
    echo "FAIL: cpack made no velmora-games_1.0_$arch.deb" >&2
    exit 1
fi
echo "package: $deb ($(du -k "$deb" | cut -f1) KiB)"

# --- Control fields -------------------------------------------------------------------------
dpkg-deb -I "$deb" control
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == velmora-games ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == 1.0 ]] || fail "Version is '$(field Version)'"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture is '$(field Architecture)'"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
[[ -n $(field Description) ]] || fail "no Description"

# Depends: "name (>= version), name | name, ..." reduced to one name per line.
depends=$(field Depends | tr ',|' '\n' | sed -e 's/(.*)//' -e 's/[[:space:]]//g' -e '/^$/d')
for wanted in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins fonts-arphic-ukai \
    fonts-arphic-uming; do
    grep -qx "$wanted" <<<"$depends" || fail "Depends lacks $wanted"
done
# Every name is a real package (the ones that run the tests here are installed).
for name in $depends; do
    dpkg-query -W "$name" >/dev/null 2>&1 || fail "Depends names $name, which is not installed here"
done

# --- Contents -------------------------------------------------------------------------------
# A UTF-8 locale, or tar prints 象棋 as octal escapes.
listing=$(LC_ALL=C.UTF-8 dpkg-deb -c "$deb")
echo "$listing"
programs=()
for entry in "${PROGRAMS[@]}"; do
    programs+=("./usr/$PROGRAM_DIR/${entry%%|*}")
done
files=()
while read -r mode owner _size _date _time path rest; do
    [[ $owner == root/root ]] || fail "$path is owned by $owner"
    case $mode in
    d*)
        [[ $mode == drwxr-xr-x ]] || fail "directory $path has mode $mode"
        continue
        ;;
    l*)
        # Relative links: the commands to the programs, the program folder's to the help page.
        case $path in
        ./usr/games/*)
            wanted=""
            for entry in "${PROGRAMS[@]}"; do
                if [[ $path == "./usr/games/$(command_of "$entry")" ]]; then
                    wanted="-> ../$PROGRAM_DIR/${entry%%|*}"
                fi
            done
            ;;
        "./usr/$PROGRAM_DIR/$HELP_PAGE" | "./usr/$PROGRAM_DIR/help_images")
            wanted="-> ../../../$DATA_DIR/${path##*/}"
            ;;
        *) wanted="" ;;
        esac
        [[ -n $wanted ]] || fail "unexpected link $path $rest"
        [[ $rest == "$wanted" ]] || fail "$path points $rest, not $wanted"
        ;;
    *)
        if printf '%s\n' "${programs[@]}" | grep -qxF "$path"; then
            [[ $mode == -rwxr-xr-x ]] || fail "program $path has mode $mode"
        else
            [[ $mode == -rw-r--r-- ]] || fail "file $path has mode $mode"
        fi
        ;;
    esac
    files+=("$path")
done <<<"$listing"
# The package unpacked, for the help page's list of pictures and the checks below.
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
if ! report=$(diff <(expected_files ./usr "$root/usr/$DATA_DIR/$HELP_PAGE" games | sort) \
    <(printf '%s\n' "${files[@]}" | sort)); then
    fail "the package holds other files than the layout ('<' missing, '>' unexpected):"$'\n'"$report"
fi

# --- Unpacked -------------------------------------------------------------------------------
for entry in "${PROGRAMS[@]}"; do
    program="$root/usr/$PROGRAM_DIR/${entry%%|*}"
    [[ $(head -c 4 "$program" 2>/dev/null | od -An -c | tr -d ' ') == 177ELF ]] \
        || fail "$program is not an ELF program"
    check_desktop_entry "$root" /usr "${entry%%|*}" "${entry##*|}"
done
for entry in "${PROGRAMS[@]}"; do
    program=${entry%%|*}
    command=$(command_of "$entry")
    [[ $(readlink -f "$root/usr/games/$command") == "$(readlink -f "$root/usr/$PROGRAM_DIR/$program")" ]] \
        || fail "usr/games/$command does not lead to $program"
done
check_metainfo "$root" /usr
check_help_page "$root" /usr
# The metadata together with the desktop entry and icons it refers to.
if ! report=$(appstreamcli validate-tree --no-net --strict "$root" 2>&1); then
    fail "appstreamcli validate-tree: $report"
fi
finish
