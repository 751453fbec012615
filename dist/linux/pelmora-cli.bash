# bash completion for pelmora-cli: commands, each command's options, setup
# files and pictures where a command takes them, and serial ports after --port.

# The serial ports as "pelmora-cli ports" lists them: the name in brackets or
# the whole first line (the indented line under it is the port's state).
_pelmora_cli_ports() {
    local line
    "$1" ports 2>/dev/null | while IFS= read -r line; do
        [[ $line == " "* ]] && continue
        if [[ $line =~ \(([^()]+)\)$ ]]; then
            printf '%s\n' "${BASH_REMATCH[1]}"
        else
            printf '%s\n' "$line"
        fi
    done
}

# Files whose names end in one of the extensions (any case), and folders.
_pelmora_cli_files() {
    local cur="$1" pattern="$2" name restore
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -d -- "$cur"))
    restore="$(shopt -p nocasematch)"
    shopt -s nocasematch
    for name in $(compgen -f -- "$cur"); do
        [[ ! -d $name && $name =~ $pattern ]] && COMPREPLY+=("$name")
    done
    eval "$restore"
}

_pelmora_cli() {
    local cur="${COMP_WORDS[COMP_CWORD]}" prev="${COMP_WORDS[COMP_CWORD-1]}"
    local program="${COMP_WORDS[0]}"
    local commands="show convert ports identify upload read-flash read-batches records"
    local pictures='\.(bmp|wmf|emf|ico|png|jpg|jpeg|svg|svgz)$'
    COMPREPLY=()

    # The command is the first word that is not an option.
    local command="" i
    for ((i = 1; i < COMP_CWORD; ++i)); do
        case "${COMP_WORDS[i]}" in
            -*) ;;
            *) command="${COMP_WORDS[i]}"; break ;;
        esac
    done

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "--trace --version --help" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        fi
        return 0
    fi

    case "$prev" in
        --port)
            local IFS=$'\n'
            COMPREPLY=($(compgen -W "$(_pelmora_cli_ports "$program")" -- "$cur"))
            # A pseudo-terminal or a link to one is a port too.
            if [[ $cur == */* ]]; then
                compopt -o filenames 2>/dev/null
                COMPREPLY+=($(compgen -f -- "$cur"))
            fi
            return 0 ;;
        --gauge)
            COMPREPLY=($(compgen -W "730 582 961 807" -- "$cur"))
            return 0 ;;
        --png)
            _pelmora_cli_files "$cur" '\.png$'
            return 0 ;;
        -o | --output)
            if [[ $command == convert ]]; then
                _pelmora_cli_files "$cur" '\.gsu$'
            else
                compopt -o filenames 2>/dev/null
                COMPREPLY=($(compgen -f -- "$cur"))
            fi
            return 0 ;;
        --records)
            _pelmora_cli_files "$cur" '\.(sqlite|db)$'
            return 0 ;;
        --result)
            COMPREPLY=($(compgen -W "ok unchanged failed skipped" -- "$cur"))
            return 0 ;;
        --setup)
            _pelmora_cli_files "$cur" '\.gsu$'
            return 0 ;;
        --first | --count | --interval | --command | --list-command | --details-command | --decode-time-limit | --decode-memory-limit | --since | --until | --records-server)
            return 0 ;;
    esac

    local options=""
    case "$command" in
        show) options="--png" ;;
        convert) options="-o --output --gauge --stretch --disabled -q --quiet --decode-time-limit --decode-memory-limit" ;;
        ports) options="--port" ;;
        identify) options="--port" ;;
        upload) options="--port --verify --no-verify --all --watch --json --interval --force --records --records-server --no-records" ;;
        read-flash) options="--port --first --count -o --output --command" ;;
        read-batches) options="--port --list-command --details-command" ;;
        records) options="--since --until --port --gauge --result --setup --csv --json --summary --forward --records --records-server" ;;
        *) return 0 ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options --trace -h --help --help-all" -- "$cur"))
        return 0
    fi
    case "$command" in
        show | upload) _pelmora_cli_files "$cur" '\.gsu$' ;;
        convert) _pelmora_cli_files "$cur" "$pictures" ;;
    esac
    return 0
}

complete -F _pelmora_cli pelmora-cli
