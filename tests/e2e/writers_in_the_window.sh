#!/usr/bin/env bash
# What the visual editor and the wizards write, and what the deck is after
# them, in the real windows: the program runs in a real X session with a
# window manager, xdotool presses keys and clicks, xdnd_drop (built with the
# tests) drops files, and the script on disk and the screen say what
# happened.
#   reopen   a picture dropped beside the visual editor's IMAGE adds an IMAGE
#            that keeps its proportions (flag P, after the angle's default
#            "0"); after Confirm and saving, F4 opens the visual editor on the
#            block again (validation finds nothing wrong in what it wrote).
#   esc      after Validate, F2's wizard on a line, typing and Esc put the
#            line back and leave the deck valid: "Build deck" (Ctrl+Shift+B)
#            builds it at once and the card panel shows the card.
#   preview  with "Auto build" on, the input dialog draws the card shown with
#            its answers as they are typed (the card panel turns green for
#            the answer #00FF00); Esc gives the panel back as it was.
# With PLYVANE_E2E_PICTURES set, pictures of each screen are left there.
#
#   writers_in_the_window.sh <plyvane> <xdnd_drop> [scenario...]
set -euo pipefail

plyvane=$1
xdnd_drop=$2
shift 2
scenarios=("$@")
[ ${#scenarios[@]} -gt 0 ] || scenarios=(reopen esc preview)
for tool in Xvfb openbox xdotool xprop import convert; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)"; exit 1; }
done
# shellcheck source=window_session.sh
source "$(dirname "$0")/window_session.sh"

scenario=
deck=

fail() { session_failed "$scenario: $1" "writers-$scenario-failed"; }

# colour_pixels COLOUR: how many pixels of the screen are of that colour.
colour_pixels() {
  screen_to "$session_work/screen.png"
  pixels_of "$session_work/screen.png" "$1"
}

scenario_reopen() {
  new_deck reopen.voz $'CARDS=1\nCARDSIZE=6,9\nDPI=100\nVISUAL=\nIMAGE=1,"art/face.png",0%,0%,100%,40%\nENDVISUAL\n'
  mkdir -p "$session_work/reopen/art"
  convert -size 40x60 xc:'#20A040' "$session_work/reopen/art/face.png"
  convert -size 40x60 xc:'#A02040' "$session_work/reopen/art/back.png"
  start_program 1.0 "$deck"
  main_window reopen.voz
  xdotool key --clearmodifiers ctrl+End Up Up
  xdotool key --clearmodifiers F4
  local editor
  editor=$(front_window "Visual editor") || fail "F4 opened no visual editor"
  eval "$(xdotool getwindowgeometry --shell "$editor")"
  # Below the IMAGE, on the empty lower part of the card.
  point $((X + WIDTH * 45 / 100)) $((Y + HEIGHT * 75 / 100))
  "$xdnd_drop" "$session_work/reopen/art/back.png" 2>"$session_work/drop.log" ||
    fail "the drop was not taken: $(cat "$session_work/drop.log")"
  picture writers-reopen-dropped
  xdotool windowactivate --sync "$editor" 2>/dev/null || true
  xdotool key --clearmodifiers F4
  until_ok 10 no_window "Visual editor" || fail "F4 did not confirm the editor"
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+s
  until_ok 10 saved || fail "Ctrl+S did not save"
  grep -q '^IMAGE=.*"art/back.png",.*,0,P$' "$deck" || fail "the new IMAGE does not keep its proportions after the angle 0"
  # F4 again: the block the editor wrote opens again, no message instead.
  xdotool key --clearmodifiers ctrl+End Up Up
  xdotool key --clearmodifiers F4
  editor=$(front_window "Visual editor") || fail "F4 did not open the visual editor on the block it wrote"
  picture writers-reopen-again
  xdotool key --clearmodifiers Escape
  until_ok 10 no_window "Visual editor" || fail "Esc did not close the editor"
  xdotool key --clearmodifiers ctrl+q
  until_ok 10 sh -c "! kill -0 $program" || fail "Ctrl+Q did not end the program"
}

scenario_esc() {
  new_deck esc.voz $'CARDS=1\nCARDSIZE=2,3\nDPI=60\nRECTANGLE=1,0,0,2,3,#FF0000\n'
  start_program 1.0 "$deck"
  main_window esc.voz
  # Validate (F7), then F2 on the RECTANGLE line, a colour typed, Esc.
  xdotool key --clearmodifiers F7
  sleep 1
  xdotool key --clearmodifiers ctrl+End Up
  xdotool key --clearmodifiers F2
  local wizard
  wizard=$(front_window "RECTANGLE") || fail "F2 opened no wizard"
  xdotool type --delay 40 "12"
  sleep 0.5
  xdotool key --clearmodifiers Escape
  until_ok 10 no_window "RECTANGLE" || fail "Esc did not close the wizard"
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  sleep 0.5
  local before
  before=$(colour_pixels '#FF0000')
  # "Build deck" builds only a valid deck: the card shows in the panel.
  xdotool key --clearmodifiers ctrl+shift+b
  local red=0 end=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$end" ]; do
    red=$(colour_pixels '#FF0000')
    [ "$red" -gt $((before + 2000)) ] && break
    sleep 0.5
  done
  picture writers-esc-built
  [ "$red" -gt $((before + 2000)) ] || fail "Build deck after Esc built nothing: the deck was left not valid"
  xdotool getwindowname "$wid" | grep -q "^esc.voz \\(-\\|—\\)" || fail "Esc left the deck marked modified"
  xdotool key --clearmodifiers ctrl+q
  until_ok 10 sh -c "! kill -0 $program" || fail "Ctrl+Q asked a question"
}

scenario_preview() {
  new_deck preview.voz $'CARDS=1\nCARDSIZE=3,4\nDPI=60\nINPUTTEXT=colour,Colour,#FF0000\nRECTANGLE=1,0,0,3,4,[colour]\n'
  start_program 1.0 "$deck" $'[main]\nautobuild=1'
  main_window preview.voz
  xdotool key --clearmodifiers F7
  local dialog
  dialog=$(front_window "Input data") || fail "the input dialog did not open"
  # The dialog to the screen's corner, clear of the card panel.
  xdotool windowmove --sync "$dialog" 0 0 2>/dev/null || true
  # The answer stands 160 pixels from the row's left, in a row 50 pixels
  # high: a click there, the text selected and typed over (again, on a busy
  # machine, when the first keys went elsewhere).
  local green=0 attempt end
  for attempt in 1 2 3; do
    xdotool windowactivate --sync "$dialog" 2>/dev/null || true
    sleep 0.5
    xdotool mousemove --window "$dialog" 250 36 click 1
    sleep 0.3
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 40 '#00FF00'
    end=$((SECONDS + 15))
    while [ "$SECONDS" -lt "$end" ]; do
      green=$(colour_pixels '#00FF00')
      [ "$green" -gt 2000 ] && break 2
      sleep 0.5
    done
  done
  picture writers-preview-typed
  [ "$green" -gt 2000 ] || fail "the card panel did not show the card with the typed answer ($green green pixels)"
  xdotool key --clearmodifiers Escape
  until_ok 10 no_window "Input data" || fail "Esc did not close the input dialog"
  sleep 0.5
  green=$(colour_pixels '#00FF00')
  [ "$green" -lt 200 ] || fail "the panel still shows the answer Esc took back ($green green pixels)"
  xdotool key --clearmodifiers ctrl+q
  until_ok 10 sh -c "! kill -0 $program" || fail "Ctrl+Q did not end the program"
}

for scenario in "${scenarios[@]}"; do
  start_display 1600x1000
  "scenario_$scenario"
  stop_session
  echo "$scenario: as expected"
done
