#!/usr/bin/env bash
# The main window's outputs, panels and small dialogs, and the virtual
# table, as a user meets them: the program runs on a virtual X display with
# a window manager, xdotool presses keys and clicks, and the disk and the
# screen (taken with import) say what the user got.
#
#   saveimages  "Find action" finds "Save Card Images" by two words
#               ("save im") and runs it (the program once crashed as the
#               Return that chose it was handled); a folder outside the
#               deck's folder, typed relative to the script over the
#               proposed place (the field opens selected), gets every
#               card's file, and no question or error box shows.
#   gotoline    Ctrl+G on line 40, then "14" and Return: the caret is on
#               line 14 (the number shown was replaced, not typed onto).
#   print       Ctrl+P before any build shows a question (to build first)
#               instead of doing nothing.
#   canvas      The canvas view opens (from "Find action") wider than a
#               narrow column, a third of the window; a double click on
#               the picture switches zoom to fit and it stays switched, a
#               second one switches it back.
#   cardpanel   On a 1280x800 screen at scale 1.5 a linked deck's card (its
#               data versions listed) shows in the card panel a fifth of the
#               window high at least, not as a thumbnail.
#   tabledraw   On the virtual table, a deck lying on a frame with the
#               rule MAX1->BLOCK: each double click draws a card that shows
#               (the card's colour grows on the screen) beside the deck or
#               on another frame, never on the deck (which stays whole).
#
#   panels_in_the_window.sh <plyvane> [scenario...]
# Without scenarios every one runs. With PLYVANE_E2E_PICTURES naming a
# folder the pictures are kept there.
set -euo pipefail

plyvane=$1
shift
scenarios=("$@")
[ ${#scenarios[@]} -gt 0 ] || scenarios=(saveimages gotoline print canvas cardpanel tabledraw)
for tool in Xvfb openbox xdotool xprop import convert; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)"; exit 1; }
done
# shellcheck source=window_session.sh
source "$(dirname "$0")/window_session.sh"

mkdir -p "$session_work/deck"
deck="$session_work/deck/panels.voz"
name=$(basename "$deck")

fail() { session_failed "$1" failed; }

# find_action WORDS: runs the command "Find action" finds first for WORDS.
find_action() {
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+shift+p
  until_ok 10 window_named "Find action" || fail "Ctrl+Shift+P opened no Find action"
  sleep 0.5
  xdotool type --delay 40 "$1"
  sleep 0.5
  xdotool key --clearmodifiers Return
}

saveimages() {
  printf 'CARDS=3\nCARDSIZE=2,3\nDPI=50\nRECTANGLE=1-3,0,0,2,3,#3060C0\n' >"$deck"
  rm -rf "$session_work/img"
  start_display 1280x900
  start_program 1.0 "$deck"
  main_window "$name"
  xdotool key --clearmodifiers F5
  sleep 3
  find_action "save im"
  front_window "Save images" >/dev/null || fail "\"save im\" did not open Save Card Images"
  xdotool type --delay 30 "../img/creatures"
  picture saveimages-dialog
  xdotool key --clearmodifiers Return
  # The format the dialog chose first: BMP. The cards' files may be written
  # side by side, so each is waited for, not only the last.
  until_ok 15 test -s "$session_work/img/creatures_3.bmp" || fail "the images were not written to the folder typed"
  for n in 1 2; do until_ok 5 test -s "$session_work/img/creatures_$n.bmp" || fail "card $n was not written"; done
  sleep 1
  picture saveimages-done
  no_window "Plyvane" || fail "a question or an error showed for a folder the user chose"
  no_window "Save images" || fail "the dialog stayed open"
  echo "saveimages: the three cards are in the folder typed outside the deck's folder, nothing asked"
  stop_session
}

gotoline() {
  { for n in $(seq 1 40); do printf '; line %d\n' "$n"; done; } >"$deck"
  start_display 1280x900
  start_program 1.0 "$deck"
  main_window "$name"
  xdotool key --clearmodifiers ctrl+End Up
  xdotool key --clearmodifiers ctrl+g
  front_window "Go to line" >/dev/null || fail "Ctrl+G opened no Go to line"
  xdotool type --delay 60 14
  picture gotoline-typed
  xdotool key --clearmodifiers Return
  until_ok 10 no_window "Go to line" || fail "Return did not close Go to line"
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  xdotool type --delay 30 '@'
  xdotool key --clearmodifiers ctrl+s
  until_ok 10 grep -q '^@' "$deck" || fail "the mark was not saved"
  local reached
  reached=$(grep -n '^@' "$deck" | cut -d: -f1)
  [ "$reached" = 14 ] || fail "Go to line went to line $reached, not 14"
  echo "gotoline: 14 typed over the number shown goes to line 14"
  stop_session
}

print() {
  printf 'CARDS=2\nCARDSIZE=2,3\nDPI=50\nRECTANGLE=1-2,0,0,2,3,#3060C0\n' >"$deck"
  start_display 1280x900
  start_program 1.0 "$deck"
  main_window "$name"
  xdotool key --clearmodifiers ctrl+p
  front_window "Plyvane" >/dev/null || fail "Ctrl+P before a build showed nothing"
  picture print-question
  xdotool key --clearmodifiers Escape
  until_ok 10 no_window "Plyvane" || fail "Escape did not close the question"
  echo "print: Ctrl+P before a build asks to build the deck"
  stop_session
}

canvas() {
  # A red canvas twice as wide as the column would show it, cards in blue.
  printf 'CARDS=1\nCARDSIZE=2,3\nDPI=50\nCANVASSIZE=40,28\nRECTANGLE=0,0,0,40,28,#FF0000\nRECTANGLE=1,0,0,2,3,#3060C0\n' >"$deck"
  start_display 1280x800
  start_program 1.0 "$deck"
  main_window "$name"
  xdotool key --clearmodifiers F5
  sleep 3
  find_action "canvas view"
  sleep 2
  local x y width height
  read -r x y width height < <(window_box "$wid")
  local inside="${width}x${height}+${x}+${y}"
  screen_to "$session_work/canvas.png" "$inside"
  picture canvas-opened
  local cw ch cx cy
  read -r cw ch cx cy < <(box_of "$session_work/canvas.png" '#FF0000') || fail "the canvas view shows no canvas"
  [ "$cw" -ge $((width / 3 - 40)) ] || fail "the canvas view opens ${cw} pixels wide in a window of ${width}"
  # A double click in the middle of the picture: zoom to fit, which stays.
  xdotool mousemove --sync $((x + cx + cw / 2)) $((y + cy + ch / 2))
  xdotool click --repeat 2 --delay 80 1
  sleep 1.5
  screen_to "$session_work/canvas.png" "$inside"
  picture canvas-fit
  local fitted
  fitted=$(box_of "$session_work/canvas.png" '#FF0000')
  [ -n "$fitted" ] || fail "the canvas is gone after a double click"
  [ "$fitted" != "$cw $ch $cx $cy" ] || fail "a double click did not switch zoom to fit (the canvas at $fitted)"
  read -r cw ch cx cy <<<"$fitted"
  xdotool mousemove --sync $((x + cx + cw / 2)) $((y + cy + ch / 2))
  xdotool click --repeat 2 --delay 80 1
  sleep 1.5
  screen_to "$session_work/canvas.png" "$inside"
  [ "$(box_of "$session_work/canvas.png" '#FF0000')" != "$fitted" ] || fail "a second double click did not switch zoom to fit back"
  echo "canvas: opens a third of the window wide; each double click switches zoom to fit once"
  stop_session
}

cardpanel() {
  printf 'Name\nFox\nOwl\n' >"$session_work/deck/cards.csv"
  printf 'LINK=cards.csv\nCARDSIZE=2,3\nDPI=100\nRECTANGLE=1-{(Name)},0,0,2,3,#3060C0\n' >"$deck"
  start_display 1280x800
  start_program 1.5 "$deck"
  main_window "$name"
  xdotool key --clearmodifiers F5
  sleep 3
  local x y width height card
  read -r x y width height < <(window_box "$wid")
  screen_to "$session_work/panel.png" "${width}x${height}+${x}+${y}"
  picture cardpanel-1280x800-1.5
  card=$(box_of "$session_work/panel.png" '#3060C0')
  [ -n "$card" ] || fail "the card panel shows no card"
  local ch
  read -r _ ch _ _ <<<"$card"
  [ "$ch" -ge $((height / 5)) ] || fail "the card is a thumbnail ${card% * *} pixels in a window ${height} high"
  echo "cardpanel: the linked deck's card is $ch pixels high in a window of $height"
  stop_session
}

tabledraw() {
  # The canvas green with four frames SLOT in a row; a magenta deck of
  # three blue cards starts on one of them, face down, its cards placed on
  # the frames with the rule MAX1->BLOCK.
  {
    printf 'CARDS=3\nCARDSIZE=2,3\nDPI=100\nCANVASSIZE=20,14\n'
    printf 'RECTANGLE=1-3,0,0,2,3,#3060C0\nRECTANGLE=0,0,0,100%%,100%%,#00C000\n'
    printf '[SLOT]=FRAMEBOX(1,1,16,4,4,4)\n'
    printf 'DECK=1-3,Pile,#FF00FF,20%%,N,,10%%,20%%,SLOT,SLOT,MAX1->BLOCK,NULL\n'
  } >"$deck"
  start_display 1600x1000
  start_program 1.0 "$deck" "$(printf '[form_tab]\ntable_canvas=1')"
  main_window "$name"
  xdotool key --clearmodifiers F5
  sleep 3
  xdotool key --clearmodifiers alt+t
  sleep 0.5
  xdotool key --clearmodifiers t
  local table
  table=$(front_window "Virtual Table") || fail "the virtual table did not open"
  local x y width height
  read -r x y width height < <(window_box "$table")
  local inside="${width}x${height}+${x}+${y}"
  screen_to "$session_work/table.png" "$inside"
  picture tabledraw-0
  local dw dh dx dy deckbox blue before
  deckbox=$(box_of "$session_work/table.png" '#FF00FF')
  [ -n "$deckbox" ] || fail "the table shows no deck"
  read -r dw dh dx dy <<<"$deckbox"
  before=$(pixels_of "$session_work/table.png" '#3060C0')
  local draw
  for draw in 1 2 3; do
    xdotool mousemove --sync $((x + dx + dw / 2)) $((y + dy + dh / 2))
    xdotool click --repeat 2 --delay 80 1
    sleep 1.5
    screen_to "$session_work/table.png" "$inside"
    picture "tabledraw-$draw"
    blue=$(pixels_of "$session_work/table.png" '#3060C0')
    # Most of a card's area more of its colour shows: it lies uncovered.
    [ "$blue" -gt $((before + dw * dh / 2)) ] ||
      fail "draw $draw: the card drawn does not show ($before, then $blue blue pixels; the deck ${dw}x${dh})"
    before=$blue
    if [ "$draw" -lt 3 ]; then
      [ "$(box_of "$session_work/table.png" '#FF00FF')" = "$deckbox" ] || fail "draw $draw: a card lies on the deck"
    fi
  done
  echo "tabledraw: three cards drawn from a deck on a frame with MAX1->BLOCK, each one seen"
  stop_session
}

for scenario in "${scenarios[@]}"; do
  "$scenario"
done
