# Shared by the packaging tests (sourced): what an install of the collection must hold, and how
# to read desktop entries and PNG headers without tools beyond coreutils.

source "$(dirname "${BASH_SOURCE[0]}")/../../tools/e2e/session.sh"

SKIP=77

fail() { e2e_check_fail "$@"; }

# Exits with the skip code when a tool the test cannot do without is not installed.
require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed (tools/setup-deps --test installs it)"
            exit "$SKIP"
        fi
    done
}

finish() { e2e_checks_done; }

PROGRAM_DIR=lib/games/velmora
# 象棋's help page and its pictures; the program folder links to them.
DATA_DIR=share/games/velmora
DOC_DIR=share/doc/velmora-games
ICON_SIZES=(16 32 48 128 256)
# program file | command (and manual page) | desktop id (also the icon name)
PROGRAMS=(
    "Portavo|Portavo|org.velmora.Portavo"
    "象棋|xiangqi|org.velmora.Xiangqi"
    "猜拳|caiquan|org.velmora.Caiquan"
    "Lorvex|Lorvex|org.velmora.Lorvex"
)
# The command of a PROGRAMS entry.
command_of() {
    local rest=${1#*|}
    echo "${rest%%|*}"
}
LAUNCHER_ID=org.velmora.Portavo
COMPONENT_ID=org.velmora.portavo
# shellcheck disable=SC2034  # used by the scripts that source this file
LAUNCHER_CAPTION="遊戲小品-Velmora"

HELP_PAGE=help.htm

# The pictures (relative paths) that the help page `file` names, one per line.
help_pictures() {
    grep -o 'src="[^"]*"' "$1" | sed -e 's/^src="//' -e 's/"$//' | sort -u
}

# Every file and link an install under `prefix` (relative, e.g. usr) holds, one per line. The
# help page's pictures are those the page `page` names; the commands are in `commands` (games
# for a system prefix, else bin).
expected_files() {
    local prefix=$1 page=$2 commands=$3 entry program id size picture language
    echo "$prefix/$DATA_DIR/$HELP_PAGE"
    echo "$prefix/$PROGRAM_DIR/$HELP_PAGE"
    echo "$prefix/$PROGRAM_DIR/help_images"
    while read -r picture; do
        echo "$prefix/$DATA_DIR/$picture"
    done < <(help_pictures "$page")
    echo "$prefix/share/metainfo/$COMPONENT_ID.metainfo.xml"
    echo "$prefix/$DOC_DIR/changelog.gz"
    echo "$prefix/$DOC_DIR/copyright"
    for entry in "${PROGRAMS[@]}"; do
        program=${entry%%|*}
        id=${entry##*|}
        echo "$prefix/$PROGRAM_DIR/$program"
        echo "$prefix/$commands/$(command_of "$entry")"
        for language in "" zh_TW/; do
            echo "$prefix/share/man/${language}man6/$(command_of "$entry").6.gz"
        done
        echo "$prefix/share/applications/$id.desktop"
        for size in "${ICON_SIZES[@]}"; do
            echo "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
        done
    done
}

# The raw value of `key` in the [Desktop Entry] group of `file`; fails when it is absent.
desktop_value() {
    local file=$1 key=$2 line group=""
    while IFS= read -r line; do
        if [[ $line == \[*\] ]]; then
            group=$line
        elif [[ $group == "[Desktop Entry]" && $line == "$key="* ]]; then
            printf '%s' "${line#"$key="}"
            return 0
        fi
    done <"$file"
    return 1
}

# Undoes the escapes of a string value (\s \n \t \r \\).
desktop_unescape() {
    local in=$1 out="" c i
    for ((i = 0; i < ${#in}; i++)); do
        c=${in:i:1}
        if [[ $c == "\\" && $((i + 1)) -lt ${#in} ]]; then
            i=$((i + 1))
            case ${in:i:1} in
            s) out+=" " ;;
            n) out+=$'\n' ;;
            t) out+=$'\t' ;;
            r) out+=$'\r' ;;
            *) out+=${in:i:1} ;;
            esac
        else
            out+=$c
        fi
    done
    printf '%s' "$out"
}

# Splits an unescaped Exec value into arguments the way a launcher does (double quotes, the
# backslash escapes \" \` \$ \\ inside them, %% for a percent sign), into the array EXEC_ARGS.
# Returns 1 on an unterminated quote or a field code (our programs take no arguments).
split_exec() {
    local in=$1 arg="" have=0 quoted=0 c i
    EXEC_ARGS=()
    for ((i = 0; i < ${#in}; i++)); do
        c=${in:i:1}
        if ((quoted)); then
            if [[ $c == "\\" ]]; then
                i=$((i + 1))
                arg+=${in:i:1}
            elif [[ $c == '"' ]]; then
                quoted=0
            else
                arg+=$c
            fi
        elif [[ $c == '"' ]]; then
            quoted=1
            have=1
        elif [[ $c == " " ]]; then
            ((have)) && EXEC_ARGS+=("$arg")
            arg=""
            have=0
        elif [[ $c == "%" ]]; then
            i=$((i + 1))
            [[ ${in:i:1} == "%" ]] || return 1
            arg+="%"
            have=1
        else
            arg+=$c
            have=1
        fi
    done
    ((quoted)) && return 1
    ((have)) && EXEC_ARGS+=("$arg")
    return 0
}

# True when `text` is plain printable ASCII.
ascii_only() {
    [[ -z $(printf '%s' "$1" | LC_ALL=C tr -d '\040-\176') ]]
}

# "WIDTHxHEIGHT" of a PNG file, from its IHDR chunk.
png_size() {
    local bytes
    local -a b
    bytes=$(od -An -tu1 -N24 "$1" | tr -s ' \n' ' ')
    read -r -a b <<<"$bytes"
    # Signature 137 80 78 71 13 10 26 10, then the IHDR chunk: length, "IHDR", width, height.
    [[ ${#b[@]} -eq 24 && ${b[0]} == 137 && ${b[1]} == 80 && ${b[2]} == 78 && ${b[3]} == 71 \
        && ${b[12]} == 73 && ${b[13]} == 72 && ${b[14]} == 68 && ${b[15]} == 82 ]] || return 1
    echo "$(((b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19]))x$(((b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23]))"
}

# Checks the desktop entry of one program in an install: it validates, has an English and a
# Traditional Chinese name, its Exec and TryExec name exactly the installed program, and its icon
# is there at every size. `root` is where the install was unpacked ("" for a live prefix),
# `prefix` the absolute prefix the install was made for.
check_desktop_entry() {
    local root=$1 prefix=$2 program=$3 id=$4
    local file="$root$prefix/share/applications/$id.desktop"
    local wanted="$prefix/$PROGRAM_DIR/$program"
    local value size icon report

    if [[ ! -f $file ]]; then
        fail "$id.desktop is not installed"
        return
    fi
    if ! report=$(desktop-file-validate "$file" 2>&1) || [[ -n $report ]]; then
        fail "desktop-file-validate $id.desktop: $report"
    fi

    value=$(desktop_value "$file" Name) || fail "$id.desktop has no Name"
    if [[ -z $value ]] || ! ascii_only "$value"; then
        fail "$id.desktop: Name '$value' is not an English name"
    fi
    value=$(desktop_value "$file" "Name[zh_TW]") || fail "$id.desktop has no Name[zh_TW]"
    ! ascii_only "$value" || fail "$id.desktop: Name[zh_TW] '$value' holds no Chinese"

    if ! value=$(desktop_value "$file" Exec); then
        fail "$id.desktop has no Exec"
    elif ! split_exec "$(desktop_unescape "$value")"; then
        fail "$id.desktop: Exec '$value' does not parse"
    elif [[ ${#EXEC_ARGS[@]} -ne 1 || ${EXEC_ARGS[0]} != "$wanted" ]]; then
        fail "$id.desktop: Exec '$value' runs $(printf '[%s] ' "${EXEC_ARGS[@]}")rather than [$wanted]"
    elif [[ ! -x $root${EXEC_ARGS[0]} || -d $root${EXEC_ARGS[0]} ]]; then
        fail "$id.desktop: Exec names '$wanted', which is not an installed program"
    fi
    value=$(desktop_value "$file" TryExec) || fail "$id.desktop has no TryExec"
    [[ $(desktop_unescape "$value") == "$wanted" ]] || fail "$id.desktop: TryExec '$value' is not '$wanted'"
    # Started in the program folder, where the help page is.
    value=$(desktop_value "$file" Path) || fail "$id.desktop has no Path"
    [[ $(desktop_unescape "$value") == "$prefix/$PROGRAM_DIR" ]] \
        || fail "$id.desktop: Path '$value' is not '$prefix/$PROGRAM_DIR'"

    value=$(desktop_value "$file" Icon) || fail "$id.desktop has no Icon"
    [[ $value == "$id" ]] || fail "$id.desktop: Icon '$value', expected '$id'"
    for size in "${ICON_SIZES[@]}"; do
        icon="$root$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
        if [[ ! -f $icon ]]; then
            fail "icon $id missing at ${size}x${size}"
        elif [[ $(png_size "$icon") != "${size}x${size}" ]]; then
            fail "icon $icon is not a ${size}x${size} PNG ($(png_size "$icon" || echo 'not a PNG'))"
        fi
    done
}

# Checks the help page of an install unpacked at `root` with prefix `prefix`: it lies beside
# the programs, and every picture it names is a PNG there.
check_help_page() {
    local root=$1 prefix=$2 picture
    local page="$root$prefix/$PROGRAM_DIR/$HELP_PAGE"
    if [[ ! -f $page ]]; then
        fail "$HELP_PAGE is not installed beside the programs"
        return
    fi
    [[ -n $(help_pictures "$page") ]] || fail "$HELP_PAGE names no picture"
    while read -r picture; do
        png_size "$root$prefix/$PROGRAM_DIR/$picture" >/dev/null \
            || fail "$HELP_PAGE names $picture, which is not an installed PNG"
    done < <(help_pictures "$page")
}

# Checks the AppStream metadata of an install unpacked at `root` with prefix `prefix`.
check_metainfo() {
    local root=$1 prefix=$2 report
    local file="$root$prefix/share/metainfo/$COMPONENT_ID.metainfo.xml"
    if [[ ! -f $file ]]; then
        fail "$COMPONENT_ID.metainfo.xml is not installed"
        return
    fi
    report=$(appstreamcli validate --no-net --strict "$file" 2>&1) \
        || fail "appstreamcli validate $file: $report"
}
