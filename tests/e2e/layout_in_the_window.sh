#!/usr/bin/env bash
# Sizes and colours of the real windows, as a user sees them: the program
# runs on a virtual X display with a window manager, xdotool presses keys and
# clicks, and the screen (taken with import) and the script on disk say what
# the user saw.
#
#   firstscreen  On a 1280x800 screen at scale 1.5 the first screen holds a
#                useful editor: Page Down from the first line walks at least
#                16 lines (the line the caret reaches is marked and saved);
#                and the card panel shows the built card whole: the card's
#                colour is on the screen and the wheel over the panel moves
#                nothing, as it does when the panel needs no scroll bar.
#   caret        The caret on an error line (white on black in the light
#                theme, white on dark red in the dark one) blinks visibly at
#                scales 1 and 1.5: pictures taken while it blinks differ.
#   table        The virtual table maximised by the window manager (a
#                double click on its title bar) fills the new area with its
#                canvas, and after "Reset table" a deck at y 10 % lies whole
#                inside it, a sixth of the new height high.
#
#   layout_in_the_window.sh <plyvane> [scenario...]
# Without scenarios every one runs. With PLYVANE_E2E_PICTURES naming a
# folder the pictures are kept there.
set -euo pipefail

plyvane=$1
shift
scenarios=("$@")
[ ${#scenarios[@]} -gt 0 ] || scenarios=(firstscreen caret table)
for tool in Xvfb openbox xdotool xprop import convert; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)"; exit 1; }
done
# shellcheck source=window_session.sh
source "$(dirname "$0")/window_session.sh"

mkdir -p "$session_work/deck"
deck="$session_work/deck/layout.voz"
name=$(basename "$deck")

fail() { session_failed "$1" failed; }

firstscreen() {
  {
    printf 'CARDS=3\nCARDSIZE=2,3\nDPI=100\nRECTANGLE=1-3,0,0,2,3,#3060C0\n'
    for n in $(seq 5 80); do printf '; line %d\n' "$n"; done
  } >"$deck"
  start_display 1280x800
  start_program 1.5 "$deck"
  main_window "$name"
  # Validate+Build (F5) shows card 1 in the card panel.
  xdotool key --clearmodifiers F5
  sleep 3
  picture first-screen-1280x800-1.5
  local x y width height card after cw cx
  read -r x y width height < <(window_box "$wid")
  local inside="${width}x${height}+${x}+${y}"
  screen_to "$session_work/screen.png" "$inside"
  card=$(box_of "$session_work/screen.png" '#3060C0')
  [ -n "$card" ] || fail "the card panel shows no card after the build"
  # The wheel over the card panel's lower rows (below the card, a little
  # above the status bar) moves the card only when the panel scrolls.
  read -r cw _ cx _ <<<"$card"
  xdotool mousemove --sync $((x + cx + cw / 2)) $((y + height - 60))
  xdotool click 5 click 5 click 5 click 5 click 5
  sleep 0.5
  screen_to "$session_work/screen.png" "$inside"
  picture first-screen-1280x800-1.5-wheel
  after=$(box_of "$session_work/screen.png" '#3060C0')
  [ "$after" = "$card" ] || fail "the card panel scrolls on a 1280x800 screen at scale 1.5 (the card at $card, then at $after)"
  # Page Down from the first line moves the caret by the lines the editor
  # shows; the line it reaches is marked.
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+Home Next Home
  xdotool type --delay 30 '@'
  xdotool key --clearmodifiers ctrl+s
  until_ok 10 grep -q '^@' "$deck" || fail "the marked line was not saved"
  local reached
  reached=$(grep -n '^@' "$deck" | cut -d: -f1)
  [ "$reached" -gt 16 ] || fail "the editor shows only $((reached - 1)) lines on a 1280x800 screen at scale 1.5"
  echo "first screen: Page Down walks $((reached - 1)) lines, the card panel does not scroll"
  stop_session
}

caret() {
  local setup theme scale
  for setup in 1:1.0 2:1.0 1:1.5 2:1.5; do
    theme=${setup%%:*}
    scale=${setup#*:}
    # The last line is not valid (its alignment): validation marks it.
    printf 'CARDS=1\nCARDSIZE=2,3\nDPI=100\nTEXT=1,Hi,0,0,1,1,zz\n' >"$deck"
    start_display 1280x800
    start_program "$scale" "$deck" "$(printf '[main]\ntheme=%s' "$theme")"
    main_window "$name"
    xdotool key --clearmodifiers F7
    sleep 2
    # The caret at the middle of the marked line, between "Hi" and "zz"
    # (the pointer out of the way).
    xdotool mousemove 0 0
    xdotool key --clearmodifiers ctrl+End Up Home
    for _ in 1 2 3 4 5 6 7 8 9 10; do xdotool key --clearmodifiers Right; done
    picture "caret-on-error-line-theme-$theme-$scale"
    # The caret blinks: of pictures taken a sixth of a second apart for two
    # seconds, some differ.
    local i changed=0
    for i in $(seq 1 12); do
      screen_to "$session_work/caret-$i.png"
      sleep 0.17
    done
    for i in $(seq 2 12); do
      [ "$(compare -metric AE "$session_work/caret-1.png" "$session_work/caret-$i.png" null: 2>&1)" = 0 ] ||
        changed=1
    done
    [ "$changed" = 1 ] || fail "the caret does not show on the error line (theme $theme, scale $scale)"
    stop_session
  done
  echo "caret: it shows on an error line in the light and the dark theme, at scales 1 and 1.5"
}

table() {
  # A face-down deck at y 10 %, 16 % of the table high, in a colour of its
  # own with no transparent colour; the canvas green.
  printf 'CARDS=3\nCARDSIZE=2,3\nDPI=100\nRECTANGLE=1-3,0,0,2,3,#3060C0\nRECTANGLE=0,0,0,100%%,100%%,#00C000\n' >"$deck"
  printf 'DECK=1-3,Pile,#FF00FF,16%%,N,,50%%,10%%,,,,NULL\n' >>"$deck"
  start_display 1600x1000
  start_program 1.0 "$deck" "$(printf '[form_tab]\ntable_canvas=1')"
  main_window "$name"
  xdotool key --clearmodifiers F5
  sleep 3
  click_table_button
  local table
  table=$(front_window "Virtual Table") || fail "the virtual table did not open"
  # A smaller window first, whose title bar is on the screen.
  xdotool windowsize --sync "$table" 800 560
  xdotool windowmove --sync "$table" 80 80
  sleep 1
  local x y width height
  read -r x y width height < <(window_box "$table")
  local before_w before_h
  screen_to "$session_work/table.png" "${width}x${height}+${x}+${y}"
  read -r before_w before_h _ _ < <(box_of "$session_work/table.png" '#00C000') || fail "the table shows no canvas"
  # The window manager's title bar lies just above the window's inside.
  local top
  read -r _ _ top _ < <(frame_extents "$table")
  xdotool mousemove --sync $((x + width / 2)) $((y - top / 2))
  xdotool click --repeat 2 --delay 80 1
  grown() { read -r _ _ w h < <(window_box "$table") && [ "$w" -gt $((width + 100)) ] && [ "$h" -gt $((height + 50)) ]; }
  until_ok 10 grown || fail "the window manager did not maximise the virtual table"
  sleep 1
  local old_w=$width old_h=$height
  read -r x y width height < <(window_box "$table")
  picture table-maximised
  screen_to "$session_work/table.png" "${width}x${height}+${x}+${y}"
  # The canvas grows with the window (by all the window grew, give or take
  # a little).
  local cw ch cx cy
  read -r cw ch cx cy < <(box_of "$session_work/table.png" '#00C000') || fail "the table shows no canvas"
  [ $((cw - before_w)) -gt $(((width - old_w) * 9 / 10)) ] && [ $((ch - before_h)) -gt $(((height - old_h) * 9 / 10)) ] ||
    fail "the canvas stays in the old area (${before_w}x${before_h}, then ${cw}x${ch}+${cx}+${cy} in ${width}x${height})"
  # "Reset table" (Ctrl+T in the table) lays the deck out over the new area.
  xdotool key --clearmodifiers ctrl+t
  sleep 1
  picture table-maximised-reset
  screen_to "$session_work/table.png" "${width}x${height}+${x}+${y}"
  local dw dh dx dy
  read -r dw dh dx dy < <(box_of "$session_work/table.png" '#FF00FF') || fail "the table shows no deck after Reset table"
  [ "$dy" -gt 0 ] || fail "the deck at y 10 % is cut off at the top (${dw}x${dh}+${dx}+${dy})"
  [ $((cy + ch)) -gt $((dy + dh)) ] || fail "the deck lies outside the canvas"
  [ "$dh" -gt $((ch * 14 / 100)) ] || fail "the deck is not 16 % of the larger table high (${dh} of ${ch})"
  echo "table: maximised, the canvas fills it and Reset table lays the deck whole at y 10 %"
  stop_session
}

# The card panel's "Table" button, found by its caption in a picture would
# be fragile: the menu Tools (Alt+T) and its "Virtual Table" item (T).
click_table_button() {
  xdotool key --clearmodifiers alt+t
  sleep 0.5
  xdotool key --clearmodifiers t
}

for scenario in "${scenarios[@]}"; do
  "$scenario"
done
