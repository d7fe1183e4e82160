#!/usr/bin/env bash
# The first screen and the visual editor in a real X session with a window
# manager, driven by xdotool as a user drives them; the script that reaches
# the disk says what the window did.
#   - the main window of a new configuration lies within a 1600x1000 screen
#     at scale 1 and a 1280x800 screen at scale 1.5;
#   - in the visual editor, F2 on the properties panel's X field edits it
#     (the window's F2 does not take it), "5" typed there for an object at
#     "0%" is 5 % of the card, not 5 cm, and after Confirm the block's
#     untouched lines (an indented comment) are as they were, byte for byte;
#   - Confirm in the visual editor with nothing changed leaves the deck
#     unmodified: no mark on the title, no question on Ctrl+Q.
# With PLYVANE_E2E_PICTURES set, pictures of each screen are left there.
#
#   visual_in_the_window.sh <plyvane> <deck.voz>
set -euo pipefail

plyvane=$1
deck_source=$2
for tool in Xvfb openbox xdotool xprop import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)"; exit 1; }
done
# shellcheck source=window_session.sh
source "$(dirname "$0")/window_session.sh"

mkdir -p "$session_work/deck"
deck="$session_work/deck/visual.voz"
name=$(basename "$deck")

fail() { session_failed "$1" failed; }

# The first screen fits the screen at both sizes.
for setup in 1600x1000:1.0 1280x800:1.5; do
  screen=${setup%%:*}
  scale=${setup#*:}
  start_display "$screen"
  cp "$deck_source" "$deck"
  start_program "$scale" "$deck"
  main_window "$name"
  # (xdotool counts the window manager's frame into the position, so the
  # size with the frame around it is what is compared, and so is the least
  # size the window asks for; the window manager may take a moment to place it.)
  fits() {
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    local extents least
    extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
    least=$(xprop -id "$wid" WM_NORMAL_HINTS | sed -n 's/.*minimum size: [0-9]* by \([0-9]*\).*/\1/p')
    [ $((WIDTH + left + right)) -le "${screen%x*}" ] && [ $((HEIGHT + top + bottom)) -le "${screen#*x}" ] &&
      [ $((${least:-0} + top + bottom)) -le "${screen#*x}" ]
  }
  until_ok 20 fits || fail "the main window ($(xdotool getwindowgeometry "$wid" | tail -n 1)) is larger than the ${screen} screen at scale $scale"
  picture "first-screen-$screen-$scale"
  stop_session
done

# Confirm in a visual editor where nothing changed leaves the deck as it
# was: no unsaved mark on the title, and Ctrl+Q ends without a question.
start_display 1600x1000
cp "$deck_source" "$deck"
start_program 1.0 "$deck"
main_window "$name"
xdotool key --clearmodifiers ctrl+End Up
xdotool key --clearmodifiers F4
front_window "Visual editor" >/dev/null || fail "F4 opened no visual editor"
sleep 0.5
xdotool key --clearmodifiers F4
until_ok 10 sh -c "! xdotool search --onlyvisible --name '^Visual editor' | grep -q ." || fail "F4 did not confirm the editor"
xdotool windowactivate --sync "$wid" 2>/dev/null || true
sleep 0.5
picture visual-editor-confirmed-unchanged
xdotool getwindowname "$wid" | grep -q "^$name \\(-\\|—\\)" || fail "Confirm without a change marked the deck modified ($(xdotool getwindowname "$wid"))"
xdotool key --clearmodifiers ctrl+q
until_ok 10 sh -c "! kill -0 $program" || fail "Ctrl+Q asked a question after Confirm without a change"
[ "$(cat "$deck")" = "$(cat "$deck_source")" ] || fail "Confirm without a change changed the script"
stop_session

# A number typed into the X field of the visual editor is in the field's unit.
start_display 1600x1000
cp "$deck_source" "$deck"
original=$(cat "$deck")
start_program 1.0 "$deck"
main_window "$name"
# The caret inside the block; F4 opens the visual editor on it.
xdotool key --clearmodifiers ctrl+End Up
xdotool key --clearmodifiers F4
editor=$(front_window "Visual editor") || fail "F4 opened no visual editor"
eval "$(xdotool getwindowgeometry --shell "$editor")"
# The object covers the card, which the editor shows in its middle: a click
# there selects it. A click on the value of the properties panel's X row
# (its second row, below "Range"), F2 to edit it (the table's key, not the
# editor's "Modify object"), "5" typed over its "0%".
xdotool mousemove --sync $((X + WIDTH * 45 / 100)) $((Y + HEIGHT / 2))
sleep 0.3
xdotool click 1
sleep 0.5
xdotool mousemove --sync $((X + 939)) $((Y + 68))
sleep 0.3
xdotool click 1
sleep 0.3
xdotool key --clearmodifiers F2
sleep 0.3
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 "5"
xdotool key --clearmodifiers Return
sleep 0.5
picture visual-editor-x-typed
# F4 in the editor is "Confirm"; Ctrl+S saves the script.
xdotool key --clearmodifiers F4
until_ok 10 sh -c "! xdotool search --onlyvisible --name '^Visual editor' | grep -q ." || fail "F4 did not confirm the editor"
xdotool windowactivate --sync "$wid" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+s
until_ok 10 sh -c "xdotool getwindowname $wid | grep -q '^$name \\(-\\|—\\)'" || fail "Ctrl+S did not save"
expected=${original/RECTANGLE=1,0%,/RECTANGLE=1,5%,}
[ "$(cat "$deck")" = "$expected" ] || fail "the script is not the one typed (expected the X field at 5%)"
xdotool key --clearmodifiers ctrl+q
until_ok 10 sh -c "! kill -0 $program" || fail "Ctrl+Q did not end the program"
echo "visual in the window: the first screen fits at 1.0 and 1.5, Confirm without a change changes nothing, a number typed in a % field is a percentage, untouched lines kept"
