#!/usr/bin/env bash
# Runs programs on decks that once made a build hang or swell (huge page
# pictures, COPY boxes and cards, a 16 MB linked text, a workbook whose shared
# strings expand a thousandfold, 40,000 frames melded) and prints, for each
# program and deck, the wall time, the peak resident memory and the exit
# status. Compare an older build with a newer one, or a Release build with a
# sanitizer build:
#
#   scripts/hostile-figures.sh PROGRAM [PROGRAM ...]
#
# Environment: FIGURES_TIMEOUT (seconds a run may take, default 120),
# FIGURES_GENERATED (the folder of generated hostile inputs, default
# build/fuzz/generated: the workbook case is skipped when it is missing),
# FIGURES_ONLY (run only the decks whose name holds this text).
set -euo pipefail
cd "$(dirname "$0")/.."
(($#)) || {
  echo "usage: $0 PROGRAM [PROGRAM ...]" >&2
  exit 2
}
limit=${FIGURES_TIMEOUT:-120}
generated=${FIGURES_GENERATED:-build/fuzz/generated}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# deck NAME TEXT: a folder holding NAME/deck.voz.
deck() {
  mkdir -p "$work/$1"
  printf '%s\n' "$2" >"$work/$1/deck.voz"
}
deck page_10m $'CARDS=1\nCARDSIZE=6,9\nDPI=40\nPAGE=1000,1000,PORTRAIT\nSAVEPAGES=big.png'
deck copy_source_100000cm $'CARDS=1\nCARDSIZE=6,9\nDPI=300\nCOPY=1,0,0,100000,100000,0,0,6,9'
deck copy_target_100000cm $'CARDS=1\nCARDSIZE=6,9\nDPI=300\nCOPY=1|2,0,0,6,9,0,0,100000,100000'
deck card_5000x7500px $'CARDS=1\nDPI=300\nUNIT=PX\nCARDSIZE=5000,7500\nRECTANGLE=,100,100,4800,7300,#2040C0'
deck card_dpi_100000 $'CARDS=1\nUNIT=PX\nCARDSIZE=30,45\nDPI=100000\nRECTANGLE=,0,0,30,45,#2040C0'
deck text_16mb_line $'CARDS=1\nCARDSIZE=6,9\nDPI=50\nLINK=values.csv\nFONT=Arial,8,,#000000\nTEXT=1,[Value],0,0,6,9'
{
  printf 'Value\n"'
  head -c 16000000 /dev/zero | tr '\0' w
  printf '"\n'
} >"$work/text_16mb_line/values.csv"
deck text_16mb_lines "$(cat "$work/text_16mb_line/deck.voz")"
{
  printf 'Value\n"'
  head -c 16000000 < <(yes w)
  printf '"\n'
} >"$work/text_16mb_lines/values.csv"
if [ -f "$generated/xlsx/shared_string_bomb.xlsx" ]; then
  deck xlsx_shared_strings $'CARDS=1\nCARDSIZE=6,9\nDPI=50\nLINK=shared_string_bomb.xlsx\nRECTANGLE=,0,0,6,9,#000000'
  cp "$generated/xlsx/shared_string_bomb.xlsx" "$work/xlsx_shared_strings/"
fi
frames=$(awk 'BEGIN { for (i = 0; i < 40000; i++) printf "<f%d>=%g,%g,0.1,0.1\n", i + 1, (i % 200) * 0.1, int(i / 200) * 0.1 }')
meld=$(awk 'BEGIN { printf "[m]=FRAMEMELD("; for (i = 1; i <= 40000; i++) printf "%s<f%d>", (i > 1 ? "," : ""), i; print ")" }')
deck framemeld_40000 $'CARDS=1\nCARDSIZE=6,9\nDPI=20\n'"$frames"$'\n'"$meld"

export QT_QPA_PLATFORM=offscreen
printf '%-24s %-40s %9s %9s %5s\n' deck program seconds "peak MB" exit
for d in "$work"/*/; do
  name=$(basename "$d")
  [[ $name == *"${FIGURES_ONLY:-}"* ]] || continue
  for program in "$@"; do
    rm -f "$d"/*.png
    status=0
    /usr/bin/time -f '%e %M' -o "$work/time" timeout -k 5 "$limit" "$program" "$d/deck.voz" /CREATEPNG \
      >"$work/out" 2>&1 || status=$?
    # time puts a line about a failed status before the figures.
    read -r seconds kb < <(tail -n 1 "$work/time") || true
    [ "$status" -eq 124 ] && status="hung"
    printf '%-24s %-40s %9s %9s %5s\n' "$name" "$(realpath --relative-to=. "$program" 2>/dev/null || echo "$program")" \
      "$seconds" "$((${kb:-0} / 1024))" "$status"
  done
done
