#!/usr/bin/env bash
# Files dropped on the real windows as a file manager drops them: the program
# runs in a real X session with a window manager, xdotool moves the pointer
# and presses keys, and xdnd_drop (a drag source speaking the XDND protocol,
# built with the tests) drops the files where the pointer is; the script
# that reaches the disk says what the drop did.
#   link     a CSV file of the deck's folder dropped on the main window's
#            editor is linked by a path relative to the script
#            ("LINK=data.csv"), at the caret, whatever line the pointer
#            was over (the layout question answered No);
#   twice    a CSV file and then a picture dropped one after the other,
#            with the caret inside the script's first line, each make a
#            whole line of their own below the line before;
#   picture  on the visual editor's card a file that is no picture is
#            refused; a picture of a folder below the deck's dropped on the
#            empty IMAGE fills it ("art/face.png"), and one dropped beside it
#            adds an IMAGE that keeps the picture's proportions (flag P);
#            Confirm and save write both.
# With PLYVANE_E2E_PICTURES set, pictures of each screen are left there.
#
#   drops_in_the_window.sh <plyvane> <xdnd_drop> [scenario...]
set -euo pipefail

plyvane=$1
xdnd_drop=$2
shift 2
scenarios=("$@")
[ ${#scenarios[@]} -gt 0 ] || scenarios=(link twice picture)
for tool in Xvfb openbox xdotool xprop import convert; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)"; exit 1; }
done
# shellcheck source=window_session.sh
source "$(dirname "$0")/window_session.sh"

scenario=
deck=

fail() { session_failed "$scenario: $1" "drop-$scenario-failed"; }

# drop X Y FILE...: the pointer to the screen point, the files dropped there.
# A question the drop asks is answered while the drop waits for it.
drop() {
  local x=$1 y=$2
  shift 2
  point "$x" "$y"
  "$xdnd_drop" "$@" 2>"$session_work/drop.log" || fail "the drop was not taken: $(cat "$session_work/drop.log")"
}

# refused X Y FILE: the file dropped there is refused (xdnd_drop's status 3).
refused() {
  point "$1" "$2"
  local status=0
  "$xdnd_drop" "$3" 2>"$session_work/drop.log" || status=$?
  [ "$status" -eq 3 ] || fail "the drop of $(basename "$3") was not refused (status $status): $(cat "$session_work/drop.log")"
}

save_and_quit() {
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+s
  until_ok 10 saved || fail "Ctrl+S did not save"
  xdotool key --clearmodifiers ctrl+q
  until_ok 10 sh -c "! kill -0 $program" || fail "Ctrl+Q did not end the program"
}

scenario_link() {
  # Enough lines to fill the editor: wherever the file is dropped on it,
  # the pointer is over a line of the script.
  local text=$'CARDSIZE=2,3\nDPI=50\n' i
  for i in $(seq 1 60); do text+="; line $i"$'\n'; done
  new_deck drop.voz "$text"
  printf 'Name,Cost\nOrc,1\nElf,5\n' >"$session_work/link/data.csv"
  start_program 1.0 "$deck"
  main_window drop.voz
  # The caret on the script's last, empty line.
  xdotool key --clearmodifiers ctrl+End
  # The drop asks whether to lay the linked fields out: No, in the
  # program's own box, while the drop waits for its end.
  (until_ok 15 window_named Plyvane && xdotool key --clearmodifiers n) &
  local answer=$!
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  drop $((X + WIDTH / 4)) $((Y + HEIGHT / 3)) "$session_work/link/data.csv"
  wait "$answer" || fail "the drop asked no question"
  picture drop-link
  save_and_quit
  [ "$(cat "$deck")" = "$text"'LINK=data.csv' ] || fail "the LINK line is not on the caret's line, relative to the script"
}

scenario_twice() {
  new_deck drop.voz $'CARDSIZE=2,3\nDPI=50\n'
  printf 'Name,Cost\nOrc,1\n' >"$session_work/twice/data.csv"
  convert -size 20x20 xc:'#2040A0' "$session_work/twice/pic.png"
  start_program 1.0 "$deck"
  main_window drop.voz
  # The caret between "CARD" and "SIZE".
  xdotool key --clearmodifiers ctrl+Home Right Right Right Right
  (until_ok 15 window_named Plyvane && xdotool key --clearmodifiers n) &
  local answer=$!
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  drop $((X + WIDTH / 4)) $((Y + HEIGHT / 3)) "$session_work/twice/data.csv"
  wait "$answer" || fail "the drop asked no question"
  drop $((X + WIDTH / 4)) $((Y + HEIGHT / 3)) "$session_work/twice/pic.png"
  picture drop-twice
  save_and_quit
  [ "$(cat "$deck")" = $'CARDSIZE=2,3\nLINK=data.csv\nIMAGE=,pic.png,0,0,100%,100%,0,P\nDPI=50' ] ||
    fail "the two dropped files are not two whole lines below the caret's line"
}

scenario_picture() {
  new_deck drop.voz $'CARDS=1\nCARDSIZE=6,9\nDPI=100\nVISUAL=\nIMAGE=1,"",0%,0%,100%,50%\nENDVISUAL\n'
  mkdir -p "$session_work/picture/art"
  convert -size 40x60 xc:'#20A040' "$session_work/picture/art/face.png"
  convert -size 40x60 xc:'#A02040' "$session_work/picture/art/back.png"
  start_program 1.0 "$deck"
  main_window drop.voz
  # The caret inside the block; F4 opens the visual editor on it.
  xdotool key --clearmodifiers ctrl+End Up Up
  xdotool key --clearmodifiers F4
  local editor
  editor=$(front_window "Visual editor") || fail "F4 opened no visual editor"
  eval "$(xdotool getwindowgeometry --shell "$editor")"
  # The card stands in the editor's middle: its upper half is the IMAGE.
  # A file that is no picture is refused there.
  printf 'notes\n' >"$session_work/picture/notes.txt"
  refused $((X + WIDTH * 45 / 100)) $((Y + HEIGHT * 40 / 100)) "$session_work/picture/notes.txt"
  drop $((X + WIDTH * 45 / 100)) $((Y + HEIGHT * 40 / 100)) "$session_work/picture/art/face.png"
  drop $((X + WIDTH * 45 / 100)) $((Y + HEIGHT * 70 / 100)) "$session_work/picture/art/back.png"
  picture drop-picture
  # F4 in the editor is "Confirm".
  xdotool windowactivate --sync "$editor" 2>/dev/null || true
  xdotool key --clearmodifiers F4
  until_ok 10 sh -c "! xdotool search --onlyvisible --name '^Visual editor' | grep -q ." || fail "F4 did not confirm the editor"
  save_and_quit
  grep -qx 'IMAGE=1,"art/face.png",0%,0%,100%,50%' "$deck" || fail "the dropped picture did not fill the IMAGE"
  grep -q '^IMAGE=.*"art/back.png"' "$deck" || fail "the picture dropped beside it added no IMAGE"
  # A new IMAGE keeps its picture's proportions in its box.
  grep -q '^IMAGE=.*"art/back.png",.*,P$' "$deck" || fail "the IMAGE a dropped picture made does not keep its proportions"
}

for scenario in "${scenarios[@]}"; do
  start_display 1600x1000
  "scenario_$scenario"
  stop_session
  echo "$scenario: as expected"
done
