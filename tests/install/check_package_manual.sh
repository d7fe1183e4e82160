#!/usr/bin/env bash
# The Debian package always holds the HTML manual. Made from a build whose
# manual is not written, CPack stops before copying anything large and says
# how to write it; made from a build whose manual is written (`--target
# docs`, as scripts/package.sh does), the package lists the manual's index,
# search and basics page.
#
#   check_package_manual.sh <build folder> <scratch folder>
set -euo pipefail
build=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
command -v dpkg-deb >/dev/null || { echo "dpkg-deb is not installed: the package is not made"; exit 77; }

if [ ! -e "$build/docs/manual/index.html" ]; then
  if out=$(cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" 2>&1); then
    echo "FAIL: a package was made without the HTML manual"
    exit 1
  fi
  grep -q "The package would lack the HTML manual: build the target docs first" <<<"$out" || {
    echo "FAIL: CPack stopped without naming the missing manual:"
    echo "$out"
    exit 1
  }
  [ -z "$(find "$scratch" -name plyvane -type f -print -quit)" ] || {
    echo "FAIL: the program was copied before the missing manual stopped the package"
    exit 1
  }
  echo "ok: without the manual no package is made, and CPack says why"
  exit 0
fi

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" -D CPACK_STRIP_FILES=OFF >"$scratch/cpack.log" 2>&1 || {
  cat "$scratch/cpack.log"
  exit 1
}
deb=$(ls "$scratch"/plyvane_*.deb)
listing=$(dpkg-deb -c "$deb")
for f in index.html search.js search-index.js language.html style.css; do
  grep -q "/usr/share/doc/plyvane/manual/$f\$" <<<"$listing" || { echo "FAIL: the package lacks manual/$f"; exit 1; }
done
echo "ok: the package holds the HTML manual"
