#!/usr/bin/env bash
# Takes a picture of the main window with a built deck: the editor, the card
# preview and the log. Runs the real program under a virtual X display; the
# environment variable PLYVANE_SCREENSHOT makes the window validate and build
# its deck, save a PNG of itself there and close. Then takes the main window
# in the light and the dark theme at scales 1.0 and 1.5, with the card
# preview and the log docks shown, as mainwindow-<theme>-<scale>.png beside
# the first picture, each with the gradient picker opened by the window's
# command and the virtual table after a draw from a deck lying on a frame
# beside it (mainwindow-<theme>-<scale>-gradient.png and -table-frames.png),
# and once more after a script error met by "Auto build", the card preview
# showing the last card faded with its tip (mainwindow-<theme>-<scale>-stale.png).
# Then takes a picture of every dialog and picker
# (PLYVANE_DIALOG_SCREENSHOTS names their folder). Last, on the small screens
# windows must fit (1366 by 768 at scale 1.0, 1600 by 1000 and 1280 by 800 at
# scale 1.5),
# light and dark, the main window with every dock open, the configuration
# and the help window: small-<theme>-<scale>.png (small-<theme>-1.5-1280x800.png
# for the smallest), -setup.png and -help.png.
#
#   scripts/screenshot.sh [build folder] [picture.png] [dialog pictures folder] [scale]
#
# The scale (for example 1.5; default QT_SCALE_FACTOR, else 1) is the display
# scale the first picture and the dialogs are taken at, on a display of 1280
# by 900 pixels.
#
# The deck is the first script of examples/ when there is one, else the small
# test deck of tests/data/ui.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
out="${2:-$build/mainwindow.png}"
dialogs="${3:-$(dirname "$out")/dialogs}"
binary="$build/plyvane"
scale="${4:-${QT_SCALE_FACTOR:-1}}"

if [ ! -x "$binary" ]; then
  echo "screenshot: no program at $binary (build first)" >&2
  exit 1
fi
for tool in xvfb-run xauth; do
  command -v "$tool" >/dev/null || { echo "screenshot: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

deck=""
if [ -d "$root/examples" ]; then
  deck="$(find "$root/examples" -maxdepth 2 -type f \( -name '*.voz' -o -name '*.txt' \) | sort | head -n 1)"
fi
[ -n "$deck" ] || deck="$root/tests/data/ui/tiny.voz"

# A scratch copy of the deck's folder (Build saves the script first) and
# settings of its own, so the user's settings are neither read nor written.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
mkdir -p "$(dirname "$out")"
rm -f "$out"

# main_window PICTURE SCALE [SETTINGS...]: the main window with the deck built,
# started from settings of its own (SETTINGS are "key=value" lines of section
# "main"). The picture is what counts here: a sanitizer build's leak report
# about the X libraries at exit does not fail the run.
main_window() {
  local picture="$1" at="$2"
  shift 2
  rm -rf "$work/config" "$work/deck"
  mkdir -p "$work/config/Plyvane"
  cp -r "$(dirname "$deck")" "$work/deck"
  if [ "$#" -gt 0 ]; then
    printf '[main]\n' >"$work/config/Plyvane/Plyvane.ini"
    printf '%s\n' "$@" >>"$work/config/Plyvane/Plyvane.ini"
  fi
  rm -f "$picture"
  local status=0
  env -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" QT_SCALE_FACTOR="$at" \
    ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" PLYVANE_SCREENSHOT="$(realpath -m "$picture")" \
    timeout 120 xvfb-run -a -s "-screen 0 ${SCREEN:-1280x900}x24" \
    "$binary" "$work/deck/$(basename "$deck")" || status=$?
  if [ ! -s "$picture" ]; then
    echo "screenshot: the program wrote no picture (exit status $status; does this program open its main window?)" >&2
    exit 1
  fi
  echo "screenshot: $picture (scale $at)"
}

main_window "$out" "$scale"
for theme in light dark; do
  number=1
  [ "$theme" = dark ] && number=2
  for at in 1.0 1.5; do
    PLYVANE_SCREENSHOT_PICKS=1 main_window "$(dirname "$out")/mainwindow-$theme-$at.png" "$at" \
      "theme=$number" "show_preview=1" "log_visible=1" "last_work=0"
    # A script error met by "Auto build": the last card faded, with its tip.
    PLYVANE_SCREENSHOT_STALE=1 main_window "$(dirname "$out")/mainwindow-$theme-$at-stale.png" "$at" \
      "theme=$number" "show_preview=1" "log_visible=1" "last_work=0" "autobuild=1"
  done
done

rm -rf "$dialogs"
status=0
env -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" QT_SCALE_FACTOR="$scale" \
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" PLYVANE_DIALOG_SCREENSHOTS="$(realpath -m "$dialogs")" \
  timeout 120 xvfb-run -a -s "-screen 0 1280x900x24" "$binary" || status=$?
count="$(find "$dialogs" -name '*.png' 2>/dev/null | wc -l)"
if [ "$status" -ne 0 ] || [ "$count" -eq 0 ]; then
  echo "screenshot: the dialog pictures failed (exit status $status, $count pictures)" >&2
  exit 1
fi
echo "screenshot: $count dialog pictures in $dialogs"

# The visual editor as a layout tool (palette, properties panel, a selection
# of several objects), light and dark, at display scales 1.0 and 1.5: the
# dialog pictures taken once more at each scale, of which the visual
# editor's are kept in visual-<scale>.
for at in 1.0 1.5; do
  shots="$work/visual-$at"
  rm -rf "$shots"
  status=0
  env -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" QT_SCALE_FACTOR="$at" \
    ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" PLYVANE_DIALOG_SCREENSHOTS="$shots" \
    timeout 120 xvfb-run -a -s "-screen 0 1280x900x24" "$binary" || status=$?
  mkdir -p "$dialogs/visual-$at"
  cp "$shots"/visual_editor_*.png "$dialogs/visual-$at/" 2>/dev/null || true
  count="$(find "$dialogs/visual-$at" -name 'visual_editor_*.png' | wc -l)"
  if [ "$status" -ne 0 ] || [ "$count" -eq 0 ]; then
    echo "screenshot: the visual editor pictures at scale $at failed (exit status $status)" >&2
    exit 1
  fi
  echo "screenshot: $count visual editor pictures in $dialogs/visual-$at"
done

# The small screens, every dock open.
for theme in light dark; do
  number=1
  [ "$theme" = dark ] && number=2
  for pair in 1.0:1366x768 1.5:1600x1000 1.5:1280x800; do
    at="${pair%%:*}"
    name="small-$theme-$at.png"
    [ "${pair#*:}" = 1280x800 ] && name="small-$theme-$at-1280x800.png"
    SCREEN="${pair#*:}" PLYVANE_SCREENSHOT_ALL=1 main_window "$(dirname "$out")/$name" "$at" \
      "theme=$number" "last_work=0"
  done
done
