#!/usr/bin/env bash
# Installs every Debian package that Plyvane's build, tests and program use,
# and the packages named as arguments (what a script needs besides).
# Idempotent: packages already present are skipped, and the package lists are
# refreshed at most once per run, only when something is missing. At its end
# it lists the packages of its list that the machine already had, so that a
# reader sees what the machine brought rather than this script.
set -euo pipefail

PACKAGES=(
  # toolchain (python3 also generates the vocabulary tables in the build)
  g++ cmake ninja-build pkg-config git ccache python3
  # the linker of Debug builds (CMakeLists.txt, PLYVANE_LLD)
  lld
  # the compiler of the test command (scripts/test.sh), its sanitizers'
  # runtime and the symbolizer of their stack traces
  clang libclang-rt-14-dev llvm
  # tests
  googletest libgtest-dev libgmock-dev
  # Qt 6
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-image-formats-plugins qt6-svg-dev qt6-charts-dev
  # codecs and documents
  zlib1g-dev libjpeg-dev libpng-dev libtiff-dev libgif-dev libwebp-dev liblcms2-dev
  libpoppler-qt6-dev poppler-utils libqpdf-dev qpdf
  libqrencode-dev libzip-dev libsqlite3-dev libzstd-dev libdeflate-dev libfreexl-dev librsvg2-dev liblitehtml-dev libyaml-cpp-dev
  libxxhash-dev
  # outside programs and test decoders
  curl ghostscript webp librsvg2-bin libtiff-tools gifsicle zbar-tools imagemagick
  xvfb xauth
  # the end-to-end key test: a window manager on Xvfb and a user's key presses
  # (and the X library of the tests' drag source, tests/e2e/xdnd_drop.c)
  xdotool openbox x11-utils libx11-dev
  # desktop integration: file association, task bar progress on the session bus
  xdg-utils shared-mime-info desktop-file-utils dbus-daemon dbus-bin
  # fonts: the faces the tests and the example decks draw with (DejaVu's
  # ExtraLight and Condensed faces are in fonts-dejavu-extra; ghostscript
  # brings fonts-urw-base35), and a locale with a decimal comma for the
  # locale tests
  fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra fonts-urw-base35 fontconfig libfontconfig-dev locales
  # the browser engines of HTMLTEXT
  chromium
  # the HTML manual (Markdown pages to HTML) and the check of the manual page
  python3-markdown man-db groff-base
)
PACKAGES+=("$@")

missing=()
present=()
for p in "${PACKAGES[@]}"; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    present+=("$p")
  else
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The locale tests run under a German locale (decimal comma).
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
  if [ -f /etc/locale.gen ]; then
    $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
  fi
fi
if [ ${#present[@]} -gt 0 ]; then
  echo "install-deps: already present before this run: ${present[*]}"
fi
echo "install-deps: all packages present"
