#!/usr/bin/env bash
# Scenarios in the real main window, as a user plays them: the program runs
# on a virtual X display with a window manager, xdotool types, presses keys
# and clicks, and what reaches the disk (and a screenshot of the screen,
# which must show more than a blank) says what the user did.
#
#   keys       A new configuration has the Desktop keys: text typed in the
#              editor arrives; F2's wizard left with Esc leaves the saved deck
#              unmodified; Alt+B with "Build deck" greyed types nothing;
#              Alt and each menu's letter opens the menu (Escape closes it)
#              and types nothing; Ctrl+S saves, Ctrl+N opens a tab that
#              Ctrl+W closes, Ctrl+Q ends the program.
#   brackets   A closing bracket typed over the one the editor added steps
#              over it: "[zz]=1" typed is "[zz]=1" on disk.
#   linkedit   In "Edit link file", typing on a selected cell replaces its
#              value and closing the window writes it to the CSV file.
#   input      A double click on an answer of the input dialog opens the
#              label picker; Escape and Cancel leave the script as it was.
#   answers    An input answer holding a blank, typed into a longer text
#              ("[title] [count]"), moves the TEXT line's parameters along:
#              after Validate and Confirm the window marks the typed line
#              (its error background) and its log names the line's wrong
#              alignment, as the command line does; so does "Build card",
#              which takes the stored answers without asking.
#   guard      F2, F5 and F7 pressed while a long build runs start nothing:
#              no wizard opens inside the build, the log holds one build,
#              and afterwards the window takes typing again.
#   preview    F2 on a line of a deck whose HTMLTEXT lines use the browser
#              engine opens the wizard at once (its preview starts no
#              browser and waits for the window), follows typing, and
#              leaves no work files in the deck's folder.
#   cycle      A cycle build (F7 on a deck whose last SECTION line has the
#              A flag) of a range without card 1 (the last RENDER line's)
#              leaves a card drawn in the card panel, not a blank card 1.
#   pdf        Return in the PDF dialog, at its opening and with the focus
#              moved onto "Browse...", is "Save": the PDF file is written
#              and no file chooser opens.
#   colour     The colour picker (F9) by keyboard: typing goes to the
#              filter, Down reaches the names and walks them, Return
#              confirms the colour, which the script gets; opened again the
#              picker stands where it stood.
#   triple     A triple click in a field of F2's wizard selects its value
#              and opens no label picker; what is typed replaces the value,
#              and Return confirms the line, which the script gets.
#
#   keys_in_the_window.sh <plyvane> <deck.voz> [scenario...]
# Without scenarios every one runs. With PLYVANE_SHOTS naming a folder the
# screenshots are kept there.
set -euo pipefail

plyvane=$1
deck_source=$2
shift 2
scenarios=("$@")
[ ${#scenarios[@]} -gt 0 ] || scenarios=(keys brackets linkedit input answers guard preview cycle pdf colour triple)
for tool in Xvfb openbox xdotool xprop import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)"; exit 1; }
done

# The display, the window manager and until_ok come from the shared set-up.
source "$(dirname "$0")/window_session.sh"
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  cleanup_session
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_display 1280x900

scenario=
deck=
program=
wid=

fail() {
  echo "$scenario: $1"
  if [ -n "$deck" ] && [ -f "$deck" ]; then
    echo "--- the script on disk:"
    cat "$deck"
  fi
  echo "--- the program's output:"
  cat "$work/$scenario/plyvane.log" 2>/dev/null || true
  exit 1
}

title() { xdotool getwindowname "$wid"; }
title_matches() { xdotool getwindowname "$wid" | grep -q "$1"; }

# start_program NAME.voz: the scenario's deck (its folder holds the files the
# scenario wrote beside it) in a program with a fresh configuration; waits
# until the window shows it and has the focus.
start_program() {
  local name=$1
  mkdir -p "$work/$scenario/config" "$work/$scenario/runtime"
  chmod 700 "$work/$scenario/runtime"
  deck="$work/$scenario/deck/$name"
  XDG_CONFIG_HOME="$work/$scenario/config" HOME="$work/$scenario" XDG_RUNTIME_DIR="$work/$scenario/runtime" \
    TMPDIR="$work/$scenario" QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
    "$plyvane" "$deck" >"$work/$scenario/plyvane.log" 2>&1 &
  program=$!
  pids+=("$program")
  until_ok 45 window_named "$name" || fail "the main window did not show the deck"
  wid=$(xdotool search --onlyvisible --name "^$name" | head -n 1)
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
  until_ok 15 test "$(xdotool getactivewindow)" = "$wid" || fail "the main window did not take the focus"
  # The title names the deck as the loading begins; the script comes into
  # the editor and the editor takes the focus just after. Keys pressed in
  # between would land in the empty editor, so the window gets a moment.
  sleep 2
}

# stop_program [KEY]: Ctrl+Q in the main window (KEY answers the question
# about unsaved changes); the program must end cleanly.
stop_program() {
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+q
  if [ $# -gt 0 ]; then
    sleep 1
    xdotool key --clearmodifiers "$1"
  fi
  until_ok 15 sh -c "! kill -0 $program" || fail "Ctrl+Q did not end the program"
  wait "$program" || fail "the program ended with an error"
}

# shot NAME: a screenshot of the whole screen, kept with the scenario's
# files; a picture of one colour means nothing was drawn.
shot() {
  local file="$work/$scenario/$1.png"
  import -window root "$file" 2>/dev/null || fail "no screenshot $1"
  local colours
  colours=$(convert "$file" -format %k info: 2>/dev/null || echo 0)
  [ "$colours" -gt 8 ] || fail "the screenshot $1 shows nothing ($colours colours)"
  if [ -n "${PLYVANE_SHOTS:-}" ]; then cp "$file" "$PLYVANE_SHOTS/$scenario-$1.png"; fi
}

# new_deck NAME.voz TEXT: the scenario's script.
new_deck() {
  mkdir -p "$work/$scenario/deck"
  printf '%s' "$2" >"$work/$scenario/deck/$1"
}

# ---------------------------------------------------------------------------

scenario_keys() {
  mkdir -p "$work/keys/deck"
  cp "$deck_source" "$work/keys/deck/keys.voz"
  local original
  original=$(cat "$work/keys/deck/keys.voz")
  start_program keys.voz

  # Typing reaches the editor: the last line of the script (after its last line break).
  xdotool key --clearmodifiers ctrl+End
  xdotool type --delay 20 "; typed"
  until_ok 10 title_matches 'keys.voz\*' || fail "typing did not reach the script"

  # Saved, then F2 opens the directive wizard on the RECTANGLE line above; a
  # value typed there is written into the line as it is typed, and Esc takes it
  # all back: the deck is no more modified than before (no "*", no question at
  # the end).
  xdotool key --clearmodifiers ctrl+s
  until_ok 10 title_matches '^keys.voz \(-\|—\)' || fail "Ctrl+S did not save"
  xdotool key --clearmodifiers Up
  xdotool key --clearmodifiers F2
  until_ok 10 window_named "RECTANGLE" || fail "F2 opened no wizard: $(title)"
  xdotool type --delay 20 "9"
  sleep 0.5
  xdotool key Escape
  until_ok 10 sh -c "! xdotool search --onlyvisible --name '^RECTANGLE' | grep -q ." || fail "Esc did not close the wizard"
  sleep 0.5
  title_matches '^keys.voz \(-\|—\)' || fail "Esc in the wizard left the deck modified: $(title)"
  [ "$(cat "$deck")" = "$original"$'\n'"; typed" ] || fail "the wizard changed the script on disk"
  xdotool key --clearmodifiers ctrl+End

  # "Build deck" is greyed on a deck never validated: its key types nothing.
  xdotool key --clearmodifiers alt+b
  # Alt and each menu's letter opens the menu; Escape closes it.
  for letter in f e i d o t w h; do
    xdotool key --clearmodifiers "alt+$letter"
    sleep 0.3
    xdotool key Escape
    sleep 0.1
  done

  # Ctrl+S saves what was typed and nothing else.
  xdotool key --clearmodifiers ctrl+s
  until_ok 10 title_matches '^keys.voz \(-\|—\)' || fail "Ctrl+S did not save"
  local expected="$original"$'\n'"; typed"
  [ "$(cat "$deck")" = "$expected" ] || fail "the keys changed the script"

  # Ctrl+N opens a new tab, Ctrl+W closes it again.
  xdotool key --clearmodifiers ctrl+n
  until_ok 10 title_matches '^New deck' || fail "Ctrl+N opened no tab: $(title)"
  xdotool key --clearmodifiers ctrl+w
  until_ok 10 title_matches '^keys.voz' || fail "Ctrl+W did not close the tab: $(title)"
  shot main

  stop_program
  [ "$(cat "$deck")" = "$expected" ] || fail "the script changed after saving"
}

scenario_brackets() {
  new_deck brackets.voz $'CARDSIZE=2,3\n'
  start_program brackets.voz
  xdotool key --clearmodifiers ctrl+End
  xdotool type --delay 40 '[zz]=1'
  xdotool key Return
  xdotool type --delay 40 'TEXT=1,[zz],0,0,2,(1)'
  until_ok 10 title_matches 'brackets.voz\*' || fail "typing did not reach the script"
  shot typed
  xdotool key --clearmodifiers ctrl+s
  until_ok 10 title_matches '^brackets.voz \(-\|—\)' || fail "Ctrl+S did not save"
  [ "$(cat "$deck")" = $'CARDSIZE=2,3\n[zz]=1\nTEXT=1,[zz],0,0,2,(1)' ] || fail "the brackets were doubled"
  stop_program
}

scenario_linkedit() {
  new_deck linked.voz $'CARDSIZE=2,3\nDPI=50\nLINK=data.csv\nTEXT=1-{(NAME)},[NAME],0,0,2,1\n'
  printf 'Name,Cost\nOrc,1\nElf,5\n' >"$work/linkedit/deck/data.csv"
  start_program linked.voz
  # Validate+Build (F5 in the Desktop keys), then "Edit Card Row" through
  # "Find action": the deck's CSV file opens in its editor.
  xdotool key --clearmodifiers F5
  sleep 3
  xdotool key --clearmodifiers ctrl+shift+p
  sleep 0.5
  xdotool type --delay 30 'Edit Card Row'
  sleep 0.3
  xdotool key Return
  local editor
  editor=$(front_window "Edit link file") || fail "the link editor did not open"
  # The first record's "Cost": typing replaces its "1".
  xdotool key --clearmodifiers Right
  xdotool type --delay 60 '18'
  xdotool key Return
  sleep 0.3
  # The next record's "Cost": F2 edits in place, Escape gives the value back.
  xdotool key --clearmodifiers Down
  xdotool key F2
  xdotool type --delay 60 '0'
  xdotool key Escape
  sleep 0.3
  shot editor
  # Closing the window saves the file.
  xdotool key --clearmodifiers alt+F4
  until_ok 10 sh -c "grep -q '^Orc,18' '$work/linkedit/deck/data.csv'" ||
    fail "the CSV file is not as typed: $(tr '\n' ' ' <"$work/linkedit/deck/data.csv")"
  grep -q '^Elf,5$' "$work/linkedit/deck/data.csv" || fail "Escape did not give the cell its value back"
  # The linked data changed the deck: its question is answered No.
  stop_program n
}

scenario_input() {
  new_deck input.voz $'CARDSIZE=2,3\nINPUTTEXT=NAME,Your name,Bob\nTEXT=1,[NAME],0,0,2,1\n'
  local original
  original=$(cat "$work/input/deck/input.voz")
  start_program input.voz
  # Validate (F7 in the Desktop keys) asks for the answers.
  xdotool key --clearmodifiers F7
  local dialog
  dialog=$(front_window "Input data") || fail "the input dialog did not open"
  # The first answer stands 160 pixels from the row's left, 50 pixels high.
  xdotool mousemove --window "$dialog" 250 36 click --repeat 2 --delay 80 1
  until_ok 10 window_named "Insert label" || fail "a double click on the answer opened no label picker"
  shot picker
  xdotool key Escape
  until_ok 10 sh -c "! xdotool search --onlyvisible --name '^Insert label' | grep -q ." || fail "the picker stayed"
  xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  xdotool key Escape
  until_ok 10 sh -c "! xdotool search --onlyvisible --name '^Input data' | grep -q ." || fail "the input dialog stayed"
  shot cancelled
  stop_program
  [ "$(cat "$deck")" = "$original" ] || fail "the script changed"
}

# pure_red FILE: how many pixels of the screenshot are #FF0000.
pure_red() {
  convert "$1" -fill black +opaque '#FF0000' -fill white -opaque '#FF0000' -colorspace gray \
    -format '%[fx:round(mean*w*h)]' info:
}

scenario_answers() {
  new_deck answers.voz $'CARDSIZE=2,2\nDPI=20\nCARDS=3\n'
  # Wrong lines on a pure red background (the colour 255 is #FF0000), and the
  # log written to the configuration folder when the program ends.
  mkdir -p "$work/answers/config/Plyvane"
  printf '[main]\ncolor_err_back=255\nwritelog=1\n' >"$work/answers/config/Plyvane/Plyvane.ini"
  start_program answers.voz
  xdotool key --clearmodifiers ctrl+End
  xdotool type --delay 40 'INPUTTEXT=title,Title,"Hi there"'
  xdotool key Return
  xdotool type --delay 40 'INPUTNUMBER=count,Count,3,1,9'
  xdotool key Return
  xdotool type --delay 40 'TEXT=1-3,[title] [count],0,0,100%,30%,CENTER'
  xdotool key --clearmodifiers ctrl+s
  until_ok 10 title_matches '^answers.voz \(-\|—\)' || fail "Ctrl+S did not save"
  local typed=$'CARDSIZE=2,2\nDPI=20\nCARDS=3\nINPUTTEXT=title,Title,"Hi there"\nINPUTNUMBER=count,Count,3,1,9\n'
  typed+='TEXT=1-3,[title] [count],0,0,100%,30%,CENTER'
  [ "$(cat "$deck")" = "$typed" ] || fail "the script is not as typed"
  # The caret leaves the wrong line, whose own colours then show.
  xdotool key --clearmodifiers ctrl+Home
  # Validate (F7) asks for the answers; Return confirms them as offered.
  xdotool key --clearmodifiers F7
  front_window "Input data" >/dev/null || fail "the input dialog did not open"
  xdotool key Return
  until_ok 10 sh -c "! xdotool search --onlyvisible --name '^Input data' | grep -q ." || fail "the input dialog stayed"
  sleep 1
  shot validated
  local red
  red=$(pure_red "$work/answers/validated.png")
  [ "$red" -gt 2000 ] || fail "the wrong line is not marked ($red pixels of its background)"
  # "Build card" (Ctrl+B) validates again with the answers stored on
  # confirming, asking nothing: the same line is wrong, and the log is this
  # validation's.
  xdotool key --clearmodifiers ctrl+b
  sleep 2
  window_named "Input data" && fail "Build card asked for the answers"
  shot built
  red=$(pure_red "$work/answers/built.png")
  [ "$red" -gt 2000 ] || fail "after Build card the wrong line is not marked ($red pixels of its background)"
  stop_program
  local log="$work/answers/config/Plyvane/Plyvane.log"
  grep -q '^6: Invalid alignment <30%>, only LEFT/CENTER/RIGHT are accepted' "$log" ||
    fail "the log does not name the wrong line: $(cat "$log" 2>/dev/null)"
}

# with_log: the window writes its log to the configuration folder when it ends.
with_log() {
  mkdir -p "$work/$scenario/config/Plyvane"
  printf '[main]\nwritelog=1\n' >"$work/$scenario/config/Plyvane/Plyvane.ini"
}

no_window() { ! xdotool search --onlyvisible --name "^$1" | grep -q .; }

scenario_guard() {
  # Forty layers a card: some five seconds of drawing in the release build
  # (a minute or two under the sanitizers), so that the keys below all come
  # while the cards are drawn, whichever build runs the scenario.
  local script=$'CARDS=300\nCARDSIZE=6,9\nDPI=200\n' layer
  for layer in $(seq 40); do
    script+=$'ELLIPSE=1-300,0.1,0.1,5.8,8.8,#3060C0\nTEXT=1-300,Card text,0,0,6,9,CENTER,CENTER\n'
  done
  script+='RECTANGLE=1-300,0.2,0.2,1.6,2.6,#C03060'
  new_deck guard.voz "$script"
  with_log
  start_program guard.voz
  # The caret on the RECTANGLE line, where F2 would open the wizard.
  xdotool key --clearmodifiers ctrl+End
  # Validate and build (F5); while the cards are drawn, F2, F5 and F7.
  xdotool key --clearmodifiers F5
  sleep 1
  local key
  for key in F2 F5 F7 F2; do
    xdotool key --clearmodifiers "$key"
    sleep 0.3
    no_window RECTANGLE || fail "$key during the build opened the wizard inside it"
  done
  shot building
  # The window answers once the build has ended: a letter typed (lost while
  # the script is read-only) reaches the script.
  local end=$((SECONDS + 400))
  until title_matches 'guard.voz\*'; do
    [ "$SECONDS" -lt "$end" ] || fail "the window took no typing after the build"
    no_window RECTANGLE || fail "the wizard opened during the build"
    xdotool type --delay 20 "x"
    sleep 0.5
  done
  stop_program n
  local log="$work/guard/config/Plyvane/Plyvane.log"
  local builds
  builds=$(grep -c '^Building deck' "$log" || true)
  [ "$builds" = 1 ] || fail "the log holds $builds builds: $(cat "$log" 2>/dev/null)"
  grep -q '^Deck built (' "$log" || fail "the build did not end: $(cat "$log")"
}

scenario_preview() {
  local script=$'CARDS=24\nCARDSIZE=6,9\nDPI=150\n'
  local n
  for n in 1 2 3 4 5 6; do
    script+="HTMLTEXT=1-24,<b>Line $n</b> of the card,0,$n,6,1,#FFFFFF,0,K"$'\n'
  done
  script+='RECTANGLE=1-24,0.2,0.2,1.6,2.6,#3060C0'
  new_deck preview.voz "$script"
  local original
  original=$(cat "$work/preview/deck/preview.voz")
  start_program preview.voz
  xdotool key --clearmodifiers ctrl+End
  xdotool key --clearmodifiers Up
  # Six browser pages would hold the window for many seconds: the wizard
  # shows at once and its preview waits until it has.
  xdotool key --clearmodifiers F2
  until_ok 10 window_named "HTMLTEXT" || fail "F2 showed no wizard: the window is held"
  local wizard
  wizard=$(xdotool search --onlyvisible --name '^HTMLTEXT' | head -n 1)
  xdotool windowactivate --sync "$wizard" 2>/dev/null || true
  sleep 0.5
  # Typing goes on while the preview draws; each change abandons the last.
  xdotool type --delay 30 "abc"
  sleep 2
  shot wizard
  xdotool key Escape
  until_ok 20 no_window HTMLTEXT || fail "Esc did not close the wizard"
  sleep 0.5
  # Nothing the preview wrote stays beside the script.
  local left
  left=$(find "$work/preview/deck" -name 'temp*' -o -name 'tmp*' | head -n 3)
  [ -z "$left" ] || fail "work files left in the deck's folder: $left"
  stop_program
  [ "$(cat "$deck")" = "$original" ] || fail "the script changed"
}

scenario_cycle() {
  new_deck cycle.voz $'CARDS=4\nCARDSIZE=2,3\nDPI=100\nRENDER=1,2,FIRST\nRENDER=3,4,LAST\n'\
$'SECTION=Green,ON\nRECTANGLE=1-4,0,0,2,3,#00FF00\nENDSECTION\n'\
$'SECTION=Red,OFF,A\nRECTANGLE=1-4,0,0,2,3,#FF0000\nENDSECTION\n'
  local original
  original=$(cat "$work/cycle/deck/cycle.voz")
  start_program cycle.voz
  # Validate (F7): the A flag builds each section in turn, cards 3 and 4.
  xdotool key --clearmodifiers F7
  until_ok 30 title_matches 'cycle.voz' || fail "the window lost its deck"
  sleep 5
  shot cycled
  # The last pass drew every card red: the card panel shows one of them.
  local red
  red=$(pure_red "$work/cycle/cycled.png")
  [ "$red" -gt 2000 ] || fail "after the cycle build the card panel shows no built card ($red red pixels)"
  stop_program
  [ "$(cat "$deck")" = "$original" ] || fail "the script changed"
}

scenario_pdf() {
  new_deck out.voz $'CARDS=1\nCARDSIZE=2,3\nDPI=50\nRECTANGLE=1,0,0,2,3,#FF0000\n'
  start_program out.voz
  # Validate and build (F5), then "Create PDF" (Ctrl+Shift+E).
  xdotool key --clearmodifiers F5
  sleep 3
  local pdf="$work/pdf/deck/out.pdf" keys
  for keys in "" "Tab Tab Tab"; do
    rm -f "$pdf"
    xdotool windowactivate --sync "$wid" 2>/dev/null || true
    xdotool key --clearmodifiers ctrl+shift+e
    until_ok 15 window_named "Save deck as a PDF file" || fail "Ctrl+Shift+E opened no PDF dialog"
    sleep 1
    # shellcheck disable=SC2086
    [ -z "$keys" ] || xdotool key --clearmodifiers $keys
    shot "dialog-${keys// /}"
    xdotool key --clearmodifiers Return
    until_ok 15 test -s "$pdf" || fail "Return${keys:+ after $keys} did not save the PDF file"
    until_ok 10 sh -c "! xdotool search --onlyvisible --name '^Save deck as a PDF file' | grep -q ." ||
      fail "the PDF dialog stayed open"
    if xdotool search --onlyvisible --name '^Save' | grep -q .; then fail "a file chooser opened"; fi
  done
  stop_program
}

scenario_colour() {
  new_deck colour.voz $'CARDSIZE=2,3\nCOLOR='
  start_program colour.voz
  xdotool key --clearmodifiers ctrl+End
  xdotool key --clearmodifiers F9
  until_ok 15 window_named "Choose a color" || fail "F9 opened no colour picker"
  local picker first
  picker=$(xdotool search --onlyvisible --name '^Choose a color' | head -n 1)
  first=$(xdotool getwindowgeometry "$picker" | grep Position)
  sleep 1
  # "navy" narrows the names to three; the second is "Navy" itself. Right and
  # Left move no slider.
  xdotool type --delay 60 navy
  xdotool key --clearmodifiers Down Down Right Left
  shot picker
  xdotool key --clearmodifiers Return
  until_ok 10 sh -c "! xdotool search --onlyvisible --name '^Choose a color' | grep -q ." || fail "Return did not confirm"
  # Opened again, where it was.
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  xdotool key --clearmodifiers F9
  until_ok 15 window_named "Choose a color" || fail "F9 opened no colour picker again"
  sleep 1
  picker=$(xdotool search --onlyvisible --name '^Choose a color' | head -n 1)
  [ "$(xdotool getwindowgeometry "$picker" | grep Position)" = "$first" ] ||
    fail "the picker moved: $first, then $(xdotool getwindowgeometry "$picker" | grep Position)"
  xdotool key --clearmodifiers Escape
  until_ok 10 sh -c "! xdotool search --onlyvisible --name '^Choose a color' | grep -q ." || fail "Escape did not close"
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+s
  until_ok 10 title_matches '^colour.voz \(-\|—\)' || fail "Ctrl+S did not save"
  [ "$(cat "$deck")" = $'CARDSIZE=2,3\nCOLOR=#000080' ] || fail "the picked colour is not Navy's"
  stop_program
}

scenario_triple() {
  new_deck triple.voz $'CARDS=3\nCARDSIZE=2,3\nDPI=100\nRECTANGLE=1-3,0.2,0.2,1.6,2.6,#3060C0'
  start_program triple.voz
  xdotool key --clearmodifiers ctrl+End
  xdotool key --clearmodifiers F2
  local wizard
  wizard=$(front_window RECTANGLE) || fail "F2 opened no wizard"
  # The range's field is the first row's, right of its caption.
  xdotool mousemove --window "$wizard" 200 26 click --repeat 3 --delay 80 1
  sleep 1
  no_window "Insert label" || fail "a triple click opened the label picker"
  xdotool type --delay 30 "2"
  sleep 0.3
  shot typed
  xdotool key --clearmodifiers Return
  until_ok 10 no_window RECTANGLE || fail "Return did not confirm the wizard"
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+s
  until_ok 10 title_matches '^triple.voz \(-\|—\)' || fail "Ctrl+S did not save"
  local last
  last=$(tail -n 1 "$deck")
  [ "$last" = "RECTANGLE=2,0.2,0.2,1.6,2.6,#3060C0" ] || fail "the line is not the one typed: $last"
  stop_program
}

for scenario in "${scenarios[@]}"; do
  deck=
  "scenario_$scenario"
  echo "$scenario: as expected"
done
