# Shared set-up of the real-window scenarios (the *_in_the_window.sh
# scripts beside it): a virtual display with a window manager, the
# program started on a deck with settings of its own, and small waiting
# helpers. Sourced, not run.
#
#   start_display WIDTHxHEIGHT   a fresh display of that size (DISPLAY set)
#   start_program SCALE DECK [SETTINGS]
#                                the program on DECK at the display scale, its
#                                settings file holding SETTINGS; sets $program
#   main_window NAME             waits for the main window titled NAME...; sets $wid
#   front_window NAME            waits for a window titled NAME..., brings it to the front, prints its id
#   stop_session                 ends the program, the window manager and the display
#   screen_to FILE [WxH+X+Y]     the screen, or that part of it, as a PNG
#   box_of FILE COLOUR           "W H X Y", the box around that colour's pixels (nothing when none)
#   pixels_of FILE COLOUR        how many pixels have that colour
#   window_box ID                "X Y WIDTH HEIGHT", the window's inside on the screen
#   no_window NAME               true when no window titled NAME... shows

session_pids=()
session_work=$(mktemp -d)
cleanup_session() {
  stop_session
  rm -rf "$session_work"
}
trap cleanup_session EXIT

# until_ok SECONDS COMMAND...: runs the command every tenth of a second until
# it succeeds; fails after the given time.
until_ok() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

stop_session() {
  local pid
  for pid in "${session_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${session_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  session_pids=()
}

start_display() {
  local screen=$1
  rm -f "$session_work/display"
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$session_work/display" 2>"$session_work/xvfb.log" &
  session_pids+=($!)
  until_ok 10 test -s "$session_work/display" || { echo "Xvfb did not start"; cat "$session_work/xvfb.log"; exit 1; }
  export DISPLAY=":$(cat "$session_work/display")"
  # The window manager starts once the display answers; on a busy machine
  # it may still find none and end, and is started again.
  until_ok 20 display_up || { echo "the display did not answer"; cat "$session_work/xvfb.log"; exit 1; }
  local wm tries=1 end=$((SECONDS + 60))
  openbox --sm-disable >"$session_work/openbox.log" 2>&1 &
  wm=$!
  session_pids+=("$wm")
  # xprop exits 0 whether or not the property is there: wait for the window
  # manager to say it handles the active window, which the scenarios use.
  until wm_ready; do
    if [ "$SECONDS" -ge "$end" ] || { ! kill -0 "$wm" 2>/dev/null && [ "$tries" -ge 5 ]; }; then
      echo "the window manager did not start on $DISPLAY"
      cat "$session_work/openbox.log" "$session_work/xvfb.log"
      exit 1
    fi
    if ! kill -0 "$wm" 2>/dev/null; then
      tries=$((tries + 1))
      openbox --sm-disable >>"$session_work/openbox.log" 2>&1 &
      wm=$!
      session_pids+=("$wm")
    fi
    sleep 0.1
  done
}

display_up() { xprop -root >/dev/null 2>&1; }

wm_ready() { xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW; }

start_program() {
  local scale=$1 deck=$2
  rm -rf "$session_work/config" "$session_work/runtime"
  mkdir -p "$session_work/config" "$session_work/runtime"
  if [ -n "${3:-}" ]; then
    mkdir -p "$session_work/config/Plyvane"
    printf '%s\n' "$3" >"$session_work/config/Plyvane/Plyvane.ini"
  fi
  chmod 700 "$session_work/runtime"
  XDG_CONFIG_HOME="$session_work/config" HOME="$session_work" XDG_RUNTIME_DIR="$session_work/runtime" \
    TMPDIR="$session_work" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" ASAN_OPTIONS=detect_leaks=0 \
    "$plyvane" "$deck" >"$session_work/plyvane.log" 2>&1 &
  program=$!
  session_pids+=("$program")
}

window_named() { xdotool search --onlyvisible --name "^$1" | head -n 1 | grep -q .; }

# front_window NAME: waits up to 20 seconds for a window whose title starts
# with NAME, brings it to the front and prints its id; fails if none shows.
front_window() {
  until_ok 20 window_named "$1" || return 1
  local id
  id=$(xdotool search --onlyvisible --name "^$1" | head -n 1)
  xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id" 2>/dev/null || true
  sleep 1
  printf '%s\n' "$id"
}

main_window() {
  if ! until_ok 45 window_named "$1"; then
    echo "the main window did not show $1"
    cat "$session_work/plyvane.log"
    exit 1
  fi
  wid=$(xdotool search --onlyvisible --name "^$1" | head -n 1)
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
  until_ok 15 test "$(xdotool getactivewindow)" = "$wid" || { echo "the main window did not take the focus"; exit 1; }
  # The script comes into the editor and the editor takes the focus just
  # after the window shows: keys pressed in between would be lost.
  sleep 2
}

# picture NAME: the screen as a PNG in $PLYVANE_E2E_PICTURES (when set), for a
# person to look at.
picture() {
  [ -n "${PLYVANE_E2E_PICTURES:-}" ] || return 0
  mkdir -p "$PLYVANE_E2E_PICTURES"
  import -window root "$PLYVANE_E2E_PICTURES/$1.png" 2>/dev/null || true
}

# session_failed MESSAGE PICTURE: says what failed, takes the screen as
# PICTURE, shows the script on disk ($deck) and the program's output, and
# ends the scenario script with status 1.
session_failed() {
  echo "$1"
  picture "$2"
  echo "--- the script on disk:"
  cat "$deck"
  echo "--- the program's output:"
  cat "$session_work/plyvane.log"
  exit 1
}

# screen_to FILE [GEOMETRY]: the screen, or the part WxH+X+Y of it, as a PNG.
screen_to() {
  if [ -n "${2:-}" ]; then
    import -window root -crop "$2" +repage "$1" 2>/dev/null
  else
    import -window root "$1" 2>/dev/null
  fi
}

# box_of FILE COLOUR: "W H X Y", the box around the pixels of that colour
# (give or take a little, for smoothing), or nothing when there is none.
box_of() {
  local geometry
  geometry=$(convert "$1" -fuzz 3% -fill black +opaque "$2" -fill white -opaque "$2" -trim \
    -format '%w %h %X %Y' info: 2>/dev/null) || return 0
  # A picture with nothing to trim gives a box of one pixel.
  [ "${geometry%% *}" -gt 1 ] && printf '%s\n' "${geometry//+/}"
}

# pixels_of FILE COLOUR: how many pixels have that colour.
pixels_of() {
  convert "$1" -fuzz 3% -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:int(mean*w*h+0.5)]' info:
}

# frame_extents ID: "LEFT RIGHT TOP BOTTOM", the window manager's frame
# around the window.
frame_extents() {
  local extents
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  tr , ' ' <<<"${extents:-0,0,0,0}"
}

# window_box ID: "X Y WIDTH HEIGHT" of the window's inside (xdotool counts
# the window manager's frame into the position: it is taken out again).
window_box() {
  local left top
  eval "$(xdotool getwindowgeometry --shell "$1")"
  read -r left _ top _ < <(frame_extents "$1")
  printf '%s %s %s %s\n' $((X - left)) $((Y - top)) "$WIDTH" "$HEIGHT"
}

no_window() { ! xdotool search --onlyvisible --name "^$1" | grep -q .; }
