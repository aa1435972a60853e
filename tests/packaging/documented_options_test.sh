#!/usr/bin/env bash
# Every option that tessarine-cli --help lists is described in the manual page
# and offered by the bash completion, so that a new option cannot ship without them.
#   documented_options_test.sh TESSARINE-CLI MANUAL-PAGE COMPLETION-SCRIPT
set -uo pipefail
cli=$1 manual=$2 completion=$3

help=$("$cli" --help) || { echo "FAIL: $cli --help failed"; exit 1; }
options=$(grep -oE '(^|[ ,])--?[a-z][a-z-]*' <<<"$help" | tr -d ' ,' | sort -u)
[ -n "$options" ] || { echo "FAIL: no options found in --help"; exit 1; }

# The headings of the option list: the line after each .TP (a hyphen in roff is "\-").
described=$(awk 'heading { print; heading = 0 } /^\.TP/ { heading = 1 }' "$manual" | sed 's/\\-/-/g')
failed=0
for option in $options; do
  grep -qE "^\.(B|BR|BI) (.*[ \"])?$option([ \",]|$)" <<<"$described" ||
    { echo "FAIL: $option is not described in $(basename "$manual")"; failed=1; }
  grep -qE "(^|[ '])$option([ '|)]|$)" "$completion" ||
    { echo "FAIL: $option is not offered by the bash completion"; failed=1; }
done
[ "$failed" -eq 0 ] && echo "documented: $(tr '\n' ' ' <<<"$options")"
exit $failed
