#!/usr/bin/env bash
# The bash completion of pelmora-cli, sourced as bash-completion sources it:
# it offers the commands and options the program's --help lists, the setup
# files or pictures a command takes, gauge models and serial ports.
#   tst_completion.sh COMPLETION_SCRIPT PELMORA_CLI
set -euo pipefail
script="$1"
cli="$(realpath "$2")"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# shellcheck source=/dev/null
source "$script"
# The command name the user typed; completion runs it for the port list.
pelmora-cli() { "$cli" "$@"; }

# Completes the words given; the last one is the word being typed.
complete_words() {
    COMP_WORDS=(pelmora-cli "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _pelmora_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort -u | sed '/^$/d'
}

expect() { # description, expected lines, actual lines
    if [ "$2" != "$3" ]; then
        fail "$1"
        diff <(echo "$2") <(echo "$3") | sed 's/^/    /' || true
    fi
}

# Commands: the list in --help, in full and by prefix.
help_commands="$("$cli" --help | sed -n '/^Commands:/,/^$/p' | awk 'NF && $1 != "Commands:" { print $1 }' | sort)"
[ -n "$help_commands" ] || fail "no commands found in pelmora-cli --help"
expect "all commands" "$help_commands" "$(complete_words "")"
expect "prefix 'read-'" "$(grep '^read-' <<<"$help_commands")" "$(complete_words read-)"
expect "prefix 'up' after --trace" "upload" "$(complete_words --trace up)"
expect "global options" "$(printf '%s\n' --help --trace --version)" "$(complete_words --)"

# Options: exactly those of the command's --help (and --trace, which goes
# before or after the command).
for command in $help_commands; do
    help_options="$({ "$cli" "$command" --help | grep -oE '^ +(-[a-z], )?--[a-z-]+' | grep -oE -- '-{1,2}[a-z-]+'; echo --trace; } | sort -u)"
    expect "options of $command" "$help_options" "$(complete_words "$command" -)"
done

# Files: setup files for show and upload, pictures for convert, folders always.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/sub"
touch "$work/a.gsu" "$work/B.GSU" "$work/pic.bmp" "$work/logo.SVG" "$work/notes.txt"
cd "$work"
expect "setup files for upload" "$(printf '%s\n' B.GSU a.gsu sub)" "$(complete_words upload "")"
expect "setup files for show" "$(printf '%s\n' B.GSU a.gsu sub)" "$(complete_words show --png x.png "")"
expect "pictures for convert" "$(printf '%s\n' logo.SVG pic.bmp sub)" "$(complete_words convert "")"
expect "setup file for convert -o" "$(printf '%s\n' B.GSU a.gsu sub)" "$(complete_words convert pic.bmp -o "")"
expect "gauge models" "$(printf '%s\n' 582 730 807 961)" "$(complete_words convert --gauge "")"
expect "gauge model by prefix" "807" "$(complete_words convert --gauge 8)"
expect "record results" "$(printf '%s\n' failed ok skipped unchanged)" "$(complete_words records --result "")"
expect "setup files for records --setup" "$(printf '%s\n' B.GSU a.gsu sub)" "$(complete_words records --setup "")"

# Ports: what "pelmora-cli ports" lists, and paths such as an emulator's link.
listed="$("$cli" ports | grep -v '^ ' | sed -E 's/.*\(([^()]+)\)$/\1/' | sort -u)"
expect "ports" "$listed" "$(complete_words upload --port "")"
ln -s /dev/null "$work/gauge"
expect "a port by its path" "$work/gauge" "$(complete_words identify --port "$work/ga")"

if [ "$failures" -gt 0 ]; then
    echo "$failures completion check(s) failed"
    exit 1
fi
echo "every completion check passed"
