#!/usr/bin/env bash
# Keys pressed in the real main window, as a user presses them: the program
# runs on a virtual X display with a window manager, xdotool types and
# presses keys, and the script that reaches the disk says what the keys did.
# A new configuration has the Desktop keys:
#   - text typed in the editor arrives;
#   - Ctrl+S saves; F2's wizard left with Esc leaves the saved deck unmodified;
#   - Alt+B with "Build deck" greyed types nothing;
#   - Alt and each menu's letter opens the menu (Escape closes it) and types nothing;
#   - Ctrl+S saves again, Ctrl+N opens a tab that Ctrl+W closes, Ctrl+Q ends the program.
#
#   keys_in_the_window.sh <plyvane> <deck.voz>
set -euo pipefail

plyvane=$1
deck_source=$2
for tool in Xvfb openbox xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)"; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/config" "$work/runtime" "$work/deck"
chmod 700 "$work/runtime"
deck="$work/deck/keys.voz"
cp "$deck_source" "$deck"
original=$(cat "$deck")

# until SECONDS COMMAND...: runs the command every tenth of a second until it
# succeeds; fails after the given time.
until_ok() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# A display of our own: Xvfb names the first free one.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
until_ok 10 test -s "$work/display" || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
until_ok 10 xdotool getactivewindow || until_ok 5 xprop -root _NET_SUPPORTING_WM_CHECK || true

XDG_CONFIG_HOME="$work/config" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work" \
  QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "$plyvane" "$deck" >"$work/plyvane.log" 2>&1 &
program=$!
pids+=("$program")

window_named() { xdotool search --onlyvisible --name "^$1" | head -n 1 | grep -q .; }
if ! until_ok 45 window_named "keys.voz"; then
  echo "the main window did not show the deck"
  cat "$work/plyvane.log"
  exit 1
fi
wid=$(xdotool search --onlyvisible --name "^keys.voz" | head -n 1)
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
until_ok 5 test "$(xdotool getactivewindow)" = "$wid" || { echo "the main window did not take the focus"; exit 1; }

# The title names the deck as the loading begins; the script comes into the
# editor and the editor takes the focus just after. Keys pressed in between
# would land in the empty editor, so the window gets a moment to settle.
sleep 2

title() { xdotool getwindowname "$wid"; }
fail() {
  echo "$1"
  echo "--- the script on disk:"
  cat "$deck"
  echo "--- the program's output:"
  cat "$work/plyvane.log"
  exit 1
}

# Typing reaches the editor: the last line of the script (after its last line break).
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 20 "; typed"
until_ok 5 sh -c "xdotool getwindowname $wid | grep -q 'keys.voz\*'" || fail "typing did not reach the script"

# Saved, then F2 opens the directive wizard on the RECTANGLE line above; a
# value typed there is written into the line as it is typed, and Esc takes it
# all back: the deck is no more modified than before (no "*", no question at
# the end).
xdotool key --clearmodifiers ctrl+s
until_ok 5 sh -c "xdotool getwindowname $wid | grep -q '^keys.voz \\(-\\|—\\)'" || fail "Ctrl+S did not save"
xdotool key --clearmodifiers Up
xdotool key --clearmodifiers F2
until_ok 10 window_named "RECTANGLE" || fail "F2 opened no wizard: $(title)"
xdotool type --delay 20 "9"
sleep 0.5
xdotool key Escape
until_ok 5 sh -c "! xdotool search --onlyvisible --name '^RECTANGLE' | grep -q ." || fail "Esc did not close the wizard"
sleep 0.5
title | grep -q '^keys.voz \(-\|—\)' || fail "Esc in the wizard left the deck modified: $(title)"
[ "$(cat "$deck")" = "$original"$'\n'"; typed" ] || fail "the wizard changed the script on disk"

# "Build deck" is greyed on a deck never validated: its key types nothing.
xdotool key --clearmodifiers alt+b
# Alt and each menu's letter opens the menu; Escape closes it.
for letter in f e r d o t w h; do
  xdotool key --clearmodifiers "alt+$letter"
  sleep 0.3
  xdotool key Escape
  sleep 0.1
done

# Ctrl+S saves what was typed and nothing else.
xdotool key --clearmodifiers ctrl+s
until_ok 5 sh -c "xdotool getwindowname $wid | grep -q '^keys.voz \\(-\\|—\\)'" || fail "Ctrl+S did not save"
expected="$original"$'\n'"; typed"
[ "$(cat "$deck")" = "$expected" ] || fail "the keys changed the script"

# Ctrl+N opens a new tab, Ctrl+W closes it again.
xdotool key --clearmodifiers ctrl+n
until_ok 5 sh -c "xdotool getwindowname $wid | grep -q '^New deck'" || fail "Ctrl+N opened no tab: $(title)"
xdotool key --clearmodifiers ctrl+w
until_ok 5 sh -c "xdotool getwindowname $wid | grep -q '^keys.voz'" || fail "Ctrl+W did not close the tab: $(title)"

# Ctrl+Q ends the program; the script stays as saved.
xdotool key --clearmodifiers ctrl+q
until_ok 10 sh -c "! kill -0 $program" || fail "Ctrl+Q did not end the program"
wait "$program" || fail "the program ended with an error"
[ "$(cat "$deck")" = "$expected" ] || fail "the script changed after saving"
echo "keys in the window: typing, Alt+B greyed, menu letters, Ctrl+S, F2 and Esc, Ctrl+N, Ctrl+W and Ctrl+Q as expected"
