#!/usr/bin/env bash
# The manual page as `man -l` shows it lists every switch of `plyvane --help`,
# and both name the HTML manual's place and its F1 help.
#   check_man_page.sh <plyvane.1> <plyvane>
set -euo pipefail
page=$1
plyvane=$2
shown=$(MANWIDTH=100 man -l "$page" 2>&1) || { echo "man -l failed: $shown"; exit 1; }
grep -q '^OPTIONS' <<<"$shown" || { echo "no OPTIONS section in: $shown"; exit 1; }
# The switch column of the help text: two blanks, the switches, two blanks or more.
rows=$(ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen "$plyvane" --help | sed -n 's/^  \([^ ].*[^ ]\)  \+.*$/\1/p')
[ -n "$rows" ] || { echo "plyvane --help lists no switches"; exit 1; }
missing=0
count=0
while IFS= read -r row; do
  IFS=',' read -ra switches <<<"$row"
  for s in "${switches[@]}"; do
    s=${s# }
    count=$((count + 1))
    if ! grep -qF -- "$s" <<<"$shown"; then
      echo "the manual page does not show $s"
      missing=1
    fi
  done
done <<<"$rows"
# Both name where the manual lies, that F12 opens it and that F1 opens a page.
helptext=$(ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen "$plyvane" --help)
for where in "manual page" "plyvane --help"; do
  text=$shown
  [ "$where" = "plyvane --help" ] && text=$helptext
  flat=$(tr -s ' \n' ' ' <<<"$text")
  for needle in "/usr/share/doc/plyvane/manual/index.html" "F1 " "F12"; do
    grep -qF -- "$needle" <<<"$flat" || { echo "the $where does not name $needle"; missing=1; }
  done
done
[ "$missing" -eq 0 ] || exit 1
echo "the manual page shows all $count switches"
