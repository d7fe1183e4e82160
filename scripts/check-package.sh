#!/usr/bin/env bash
# Builds the Debian package and checks it the way a user meets it: lintian
# must find no error; then, in a clean Debian 12 root (debootstrap minbase
# from the Debian mirror this machine's apt uses), `apt-get install
# ./plyvane_*.deb` must bring everything the program needs, and as an
# ordinary user there `plyvane --version` runs, the installed example deck
# renders to PNG and PDF without a window, the desktop entry is valid, a
# ".voz" file has Plyvane's MIME type and opens with Plyvane, and
# `man plyvane` shows the manual page, and the HTML manual is installed.
#
# Slow (a few minutes, mostly downloads): not part of the test command.
# Needs root (debootstrap, chroot). The root is removed at the end unless
# PLYVANE_KEEP_ROOT=1. PLYVANE_DEB=<file> checks a package built before
# instead of building one with scripts/package.sh (whose settings apply
# otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)

source scripts/debian-root.sh
debian_root_require check-package
bash scripts/install-deps.sh debootstrap lintian dpkg-dev >/dev/null

# The root grows while the package builds.
debian_root_start

if [ -n "${PLYVANE_DEB:-}" ]; then
  deb=$(realpath "$PLYVANE_DEB")
else
  bash scripts/package.sh
  build=${PLYVANE_PACKAGE_BUILD:-build-release}
  deb=$(ls "$PWD/$build"/plyvane_*.deb)
fi

# lintian takes minutes; it runs while the package is installed below.
lintian "$deb" >"$root.lintian" 2>&1 &
linting=$!
root_jobs="$root_jobs $linting"

debian_root_ready

as_user() {
  chroot --userspec=checker:checker "$root" env -i PATH=/usr/bin:/bin HOME=/home/checker \
    XDG_RUNTIME_DIR=/tmp/runtime-checker "$@"
}

echo "== apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root apt-get update -q >/dev/null
in_root apt-get install -y -q "/tmp/$(basename "$deb")" >"$root/tmp/apt.log" 2>&1 || {
  cat "$root/tmp/apt.log"
  exit 1
}
grep -E '^(Setting up plyvane|The following NEW packages)' "$root/tmp/apt.log" || true
# What the checks below use, installed after the package so that they cannot
# stand in for a dependency it lacks.
in_root apt-get install -y -q --no-install-recommends man-db desktop-file-utils xdg-utils \
  libfile-mimeinfo-perl >/dev/null 2>&1
in_root useradd --create-home checker
in_root install -d -m 0700 -o checker -g checker /tmp/runtime-checker

failed=0
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    failed=1
  fi
}

echo "== checks as an ordinary user"
check "plyvane --version: $(as_user plyvane --version 2>&1 | head -1)" \
  as_user sh -c 'plyvane --version | grep -q "^Plyvane [0-9]"'

out=/home/checker/out
render() {
  as_user env QT_QPA_PLATFORM=offscreen plyvane /usr/share/doc/plyvane/examples/creatures/creatures.voz \
    /CREATEPDF /CREATEPNG "/OUTPUT=$out/" >"$root/tmp/render.log" 2>&1 || {
    cat "$root/tmp/render.log"
    return 1
  }
  local pngs
  pngs=$(ls "$root$out"/creatures_*.png 2>/dev/null | wc -l)
  [ "$pngs" -eq 24 ] || { echo "$pngs of 24 PNG files written"; return 1; }
  head -c 5 "$root$out/creatures.pdf" | grep -q '%PDF-' || { echo "no PDF file"; return 1; }
  echo "  $(ls "$root$out" | wc -l) files, creatures.pdf $(stat -c %s "$root$out/creatures.pdf") bytes"
}
check "the installed example deck renders to 24 PNG files and a PDF file without a window" render

check "desktop-file-validate /usr/share/applications/plyvane.desktop" \
  as_user desktop-file-validate /usr/share/applications/plyvane.desktop

as_user sh -c 'printf "CARDSIZE=6.3,8.8\n" > /home/checker/deck.voz'
filetype=$(as_user xdg-mime query filetype /home/checker/deck.voz 2>&1 || true)
check "xdg-mime query filetype deck.voz: $filetype" test "$filetype" = application/x-plyvane-script
handler=$(as_user xdg-mime query default application/x-plyvane-script 2>&1 || true)
check "xdg-mime query default application/x-plyvane-script: $handler" test "$handler" = plyvane.desktop

manpage() {
  local text
  text=$(as_user env MANPAGER=cat MANWIDTH=80 man plyvane 2>&1) || { echo "$text"; return 1; }
  grep -q '^NAME' <<<"$text" && grep -q '/CREATEPDF' <<<"$text" && grep -q '^OPTIONS' <<<"$text"
}
check "man plyvane shows the manual page" manpage

# The HTML manual, its search and the pages a new user starts from.
manual() {
  local f
  for f in index.html search.js search-index.js language.html printing.html style.css; do
    [ -s "$root/usr/share/doc/plyvane/manual/$f" ] || { echo "  manual/$f is missing"; return 1; }
  done
}
check "the HTML manual is installed in /usr/share/doc/plyvane/manual" manual

if command -v appstreamcli >/dev/null; then
  check "appstreamcli validate of the installed metainfo" \
    appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.plyvane.Plyvane.metainfo.xml"
fi

echo "== lintian $(basename "$deb")"
wait $linting || true
lintian_out=$(grep -v "running with root privileges" "$root.lintian" || true)
echo "${lintian_out:-(nothing to report)}"
check "lintian reports no error" test -z "$(grep '^E: ' <<<"$lintian_out")"

echo "== $(( $(date +%s) - start )) seconds"
if [ $failed -ne 0 ]; then
  echo "check-package: FAILED"
  exit 1
fi
echo "check-package: the package installs and works in a clean Debian 12 root"
