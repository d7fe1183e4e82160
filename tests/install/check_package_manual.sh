#!/usr/bin/env bash
# The Debian package always holds the HTML manual. Made from a build whose
# manual is not written, CPack stops before copying anything large and says
# how to write it. Made from a build whose manual is written (`--target
# docs`, as scripts/package.sh does), the files the package would hold list
# the manual's index, search and basics page: the build is installed into a
# staging folder as CPack installs it (under _CPack_Packages, prefix /usr), so
# the check takes seconds, where packing and compressing the package took
# most of a minute. scripts/check-package.sh builds and checks the real package.
#
#   check_package_manual.sh <build folder> <scratch folder>
set -euo pipefail
build=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"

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

# What CPack's DEB generator does before it packs: every install rule, with
# DESTDIR its staging folder and the package's prefix.
stage=$scratch/_CPack_Packages/Linux/DEB/plyvane
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$scratch/install.log" 2>&1 || {
  cat "$scratch/install.log"
  exit 1
}
listing=$(cd "$stage" && find . -type f -o -type l)
for f in index.html search.js search-index.js language.html style.css; do
  grep -q "^\./usr/share/doc/plyvane/manual/$f\$" <<<"$listing" || { echo "FAIL: the package lacks manual/$f"; exit 1; }
done
outside=$(grep -v '^\./usr/' <<<"$listing" | head -3 || true)
[ -z "$outside" ] || { echo "FAIL: the package would hold files outside /usr: $outside"; exit 1; }
echo "ok: the package holds the HTML manual ($(wc -l <<<"$listing") files)"
