#!/usr/bin/env bash
# Builds an optimised Plyvane and writes its Debian package,
# build-release/plyvane_<version>_<architecture>.deb, and prints its path.
# Install it with: sudo apt-get install ./build-release/plyvane_*.deb
#
# Environment: PLYVANE_PACKAGE_BUILD (build folder, default build-release),
# PLYVANE_PACKAGE_BUILD_TYPE (a CMake build type, default Release), JOBS
# (parallel compiles, default the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
# dpkg-shlibdeps (dpkg-dev) works out the libraries the package depends on.
bash scripts/install-deps.sh dpkg-dev
build=${PLYVANE_PACKAGE_BUILD:-build-release}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${PLYVANE_PACKAGE_BUILD_TYPE:-Release}" -DPLYVANE_TESTS=OFF -DPLYVANE_BENCH=OFF "${launcher[@]}" >/dev/null
rm -f "$build"/plyvane_*.deb
# The HTML manual first: the package installs it beside the guide.
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target docs
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target package
ls "$PWD/$build"/plyvane_*.deb
