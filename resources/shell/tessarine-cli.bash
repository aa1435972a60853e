# bash completion for tessarine-cli                        -*- shell-script -*-
# Options, depth values, glyph sets, dither methods and picture files; installed as
# /usr/share/bash-completion/completions/tessarine-cli.

_tessarine_cli()
{
    local cur prev words cword split
    _init_completion -s || return

    # The file names the converter reads (by extension or by content).
    local pictures='@(bmp|ico|emf|wmf|png|jpg|jpeg|gif|webp)'

    case $prev in
        -d | --depth)
            COMPREPLY=($(compgen -W 'device 1 4 8 15 16 24 32' -- "$cur"))
            return
            ;;
        --threshold | --dither-strength)
            COMPREPLY=($(compgen -W 'auto' -- "$cur"))
            return
            ;;
        --glyphs)
            COMPREPLY=($(compgen -W 'braille sextants quadrants halves strings' -- "$cur"))
            return
            ;;
        --dither)
            COMPREPLY=($(compgen -W 'none floyd-steinberg atkinson ordered' -- "$cur"))
            return
            ;;
        -o | --output | --ppm)
            _filedir
            return
            ;;
        -x | --step-x | -y | --step-y | -f | --fg | -b | --bg | --columns | --rows | --ramp | -h | --help | --version)
            return
            ;;
    esac
    $split && return

    # After "--" every word is a picture; a value of an option is not "--".
    local i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            -x | --step-x | -y | --step-y | -f | --fg | -b | --bg | -d | --depth | -o | --output | --ppm | \
                --columns | --rows | --threshold | --glyphs | --ramp | --dither | --dither-strength)
                ((i++))
                ;;
            --)
                _filedir "$pictures"
                return
                ;;
        esac
    done

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-x --step-x -y --step-y -f --fg -b --bg -d --depth
            --columns --rows --threshold --invert --glyphs --ramp --dither --dither-strength
            -o --output --ppm --lf --crlf --no-text
            -h --help --version -' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    _filedir "$pictures"
} &&
    complete -F _tessarine_cli tessarine-cli

# ex: filetype=sh
