#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop needs
# there: every file in place, a valid desktop entry, MIME types that the
# desktop's database reads, valid AppStream data, a manual page that lists
# every switch of --help, and a program that runs from the prefix.
#
#   check_install_tree.sh <build folder> <scratch prefix> <built program>
set -euo pipefail
build=$1
prefix=$2
program=$3
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

share=$prefix/share
for f in bin/plyvane share/plyvane/lib.txt share/plyvane/templates.txt share/plyvane/layouts.txt share/plyvane/help-pictures.rcc \
  share/applications/plyvane.desktop share/mime/packages/plyvane.xml \
  share/icons/hicolor/scalable/apps/plyvane.svg share/metainfo/io.github.plyvane.Plyvane.metainfo.xml \
  share/man/man1/plyvane.1.gz share/doc/plyvane/copyright share/doc/plyvane/changelog.gz \
  share/doc/plyvane/README.md share/doc/plyvane/examples/creatures/creatures.voz \
  share/doc/plyvane/examples/creatures/creatures.csv share/doc/plyvane/examples/creatures/emblem.png \
  share/doc/plyvane/guide/getting-started.md share/doc/plyvane/guide/printing.md \
  share/doc/plyvane/guide/media/cards.csv share/doc/plyvane/guide/media/rules.csv share/doc/plyvane/guide/media/emblem.png; do
  [ -s "$prefix/$f" ] || fail "$f is missing or empty"
done
# A version control file has no place in an installed tree (lintian says so).
vcs=$(find "$prefix" \( -name '.git*' -o -name '.hg*' -o -name '.svn' \) -print | head -3)
[ -z "$vcs" ] || fail "version control files are installed: $vcs"
if command -v rsvg-convert >/dev/null; then
  for size in 16 22 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/plyvane.png
    if [ ! -s "$png" ]; then
      fail "the ${size}x${size} icon is missing"
    elif [ "$(od -An -tu4 --endian=big -j16 -N8 "$png" | xargs)" != "$size $size" ]; then
      fail "the ${size}x${size} icon has another size"
    fi
  done
fi

# The installed program starts from the prefix.
"$prefix/bin/plyvane" --version | grep -q '^Plyvane [0-9]' || fail "the installed program does not tell its version"
# The starter hands every other run to the program proper in its own folder,
# which knows itself by the starter's path.
[ -x "$prefix/lib/plyvane/plyvane" ] || fail "the program proper is not in lib/plyvane"
deck=$prefix/starter-check/info.voz
mkdir -p "$(dirname "$deck")"
printf 'CARDSIZE=1,1\nDPI=20\nCARDS=1\nLOG=1,,program folder INFO(P)\n' >"$deck"
said=$(HOME="$prefix/starter-check" XDG_CONFIG_HOME="$prefix/starter-check/config" \
  "$prefix/bin/plyvane" "$deck" /exec 2>&1) || fail "the installed program does not build a deck: $said"
grep -qxF "program folder $(cd "$prefix/bin" && pwd -P)/" <<<"$said" ||
  fail "the installed program does not know its folder: $said"
# The SVG and PDF readers are a module beside the program proper, loaded by
# the first script that reads such a file: the installed program writes a
# PDF and reads its pages back.
[ -f "$prefix/lib/plyvane/plyvane-vectors.so" ] || fail "the SVG and PDF readers are not in lib/plyvane"
printf 'CARDSIZE=1,1\nDPI=20\nCARDS=1\nRECTANGLE=1,0,0,1,1,#FF0000\n' >"$prefix/starter-check/page.voz"
printf 'CARDSIZE=1,1\nDPI=20\nCARDS=1\nLOG=1,,pages PDFPAGES(page.pdf)\n' >"$prefix/starter-check/pages.voz"
said=$(HOME="$prefix/starter-check" XDG_CONFIG_HOME="$prefix/starter-check/config" \
  "$prefix/bin/plyvane" "$prefix/starter-check/page.voz" /createpdf 2>&1 &&
  HOME="$prefix/starter-check" XDG_CONFIG_HOME="$prefix/starter-check/config" \
  "$prefix/bin/plyvane" "$prefix/starter-check/pages.voz" /exec 2>&1) || fail "the installed program does not read a PDF: $said"
grep -qx "pages 1" <<<"$said" || fail "the installed program does not read a PDF's pages: $said"
rm -rf "$prefix/starter-check"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$share/applications/plyvane.desktop" || fail "the desktop entry is not valid"
fi
grep -qx 'Exec=plyvane %f' "$share/applications/plyvane.desktop" || fail "the desktop entry does not start plyvane by name"

python3 -c 'import sys, xml.etree.ElementTree as E; [E.parse(f) for f in sys.argv[1:]]' \
  "$share/mime/packages/plyvane.xml" "$share/metainfo/io.github.plyvane.Plyvane.metainfo.xml" ||
  fail "the MIME or metainfo XML does not parse"
if command -v update-mime-database >/dev/null; then
  said=$(update-mime-database "$share/mime" 2>&1) || fail "update-mime-database refused the MIME types: $said"
  for glob in 'application/x-plyvane-script:\*\.voz' 'application/x-plyvane-store:\*\.vur'; do
    grep -q "$glob" "$share/mime/globs2" || fail "the MIME database lacks $glob"
  done
fi
if command -v appstreamcli >/dev/null; then
  said=$(appstreamcli validate --no-net "$share/metainfo/io.github.plyvane.Plyvane.metainfo.xml" 2>&1) ||
    fail "the AppStream metainfo is not valid: $said"
fi

# The manual page describes every switch that --help lists.
man=$(gzip -dc "$share/man/man1/plyvane.1.gz")
grep -q '^\.SH OPTIONS' <<<"$man" || fail "the manual page has no OPTIONS section"
while IFS= read -r switch; do
  grep -qF ".B ${switch//-/\\-}" <<<"$man" || fail "the manual page does not describe $switch"
done < <("$program" --help | sed -n 's/^  \([^ ].*[^ ]\)  \+[^ ].*$/\1/p')
if command -v groff >/dev/null; then
  warnings=$(groff -man -Tutf8 -ww -z <<<"$man" 2>&1)
  [ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
fi

exit $failed
