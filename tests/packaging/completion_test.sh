#!/usr/bin/env bash
# The bash completion of tessarine-cli: what TAB offers after each kind of word,
# in a folder of pictures and other files.
#   completion_test.sh COMPLETION-SCRIPT
set -uo pipefail

bash_completion=/usr/share/bash-completion/bash_completion
if [ ! -r "$bash_completion" ]; then
  echo "SKIP: bash-completion is not installed (scripts/install-deps installs it)"
  exit 77
fi
# shellcheck source=/dev/null
source "$bash_completion"
# shellcheck source=/dev/null
source "$1"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
touch a.png b.JPG c.bmp d.webp e.gif f.jpeg g.ico h.emf i.wmf notes.txt ./-x.png
mkdir sub

# Completes the last of the given words (the words as bash splits the line, "="
# standing alone) and prints the offers sorted, one blank after each.
offers() {
  COMP_WORDS=(tessarine-cli "$@")
  COMP_CWORD=$#
  # The line as typed: "=" joins its neighbours.
  COMP_LINE=tessarine-cli
  local word previous=""
  for word in "$@"; do
    if [ "$word" = "=" ] || [ "$previous" = "=" ]; then COMP_LINE+=$word; else COMP_LINE+=" $word"; fi
    previous=$word
  done
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _tessarine_cli tessarine-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
  [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' '
}

failed=0
# expected offers | the words typed
while IFS='|' read -r expected words; do
  read -r -a typed <<<"$words"
  # A word written '' is the empty word being completed.
  for i in "${!typed[@]}"; do [ "${typed[i]}" = "''" ] && typed[i]=""; done
  actual=$(offers "${typed[@]}")
  if [ "$actual" != "$expected" ]; then
    echo "FAIL: tessarine-cli $words<TAB> offers '$actual', expected '$expected'"
    failed=1
  fi
done <<'TABLE'
--depth |--dep
--columns --crlf |--c
--crlf |--cr
--invert |--inv
--lf |--l
- --bg --columns --crlf --depth --dither --dither-strength --fg --glyphs --help --invert --lf --no-text --output --ppm --ramp --rows --step-x --step-y --threshold --version -b -d -f -h -o -x -y |-
1 15 16 24 32 4 8 device |--depth ''
1 15 16 |-d 1
device |--depth = d
auto |--threshold ''
auto |--threshold = ''
braille halves quadrants sextants strings |--glyphs ''
braille |--glyphs b
atkinson floyd-steinberg none ordered |--dither ''
floyd-steinberg |--dither = f
|--ramp ''
auto |--dither-strength ''
auto |--dither-strength a
-x.png a.png b.JPG c.bmp d.webp e.gif f.jpeg g.ico h.emf i.wmf sub |--dither ordered --dither-strength 50 ''
-x.png a.png b.JPG c.bmp d.webp e.gif f.jpeg g.ico h.emf i.wmf sub |--glyphs halves --dither ordered ''
|-x ''
|--fg ''
|--columns 8
-x.png a.png b.JPG c.bmp d.webp e.gif f.jpeg g.ico h.emf i.wmf sub |''
-x.png a.png b.JPG c.bmp d.webp e.gif f.jpeg g.ico h.emf i.wmf sub |--lf -x 8 ''
-x.png a.png b.JPG c.bmp d.webp e.gif f.jpeg g.ico h.emf i.wmf sub |a.png c.bmp ''
-x.png a.png b.JPG c.bmp d.webp e.gif f.jpeg g.ico h.emf i.wmf notes.txt sub |-o ''
notes.txt |--ppm n
-x.png |-- -
-x.png |--lf -- -
--depth --dither --dither-strength |-f -- --d
TABLE
exit $failed
