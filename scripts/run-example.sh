#!/usr/bin/env bash
# Installs what is missing, builds an optimised Plyvane and renders the
# example deck (examples/creatures) to a PDF and to one PNG per card.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLYVANE_TESTS=OFF -DPLYVANE_BENCH=OFF
cmake --build build -j "$(nproc)"
./build/plyvane --version
out="$PWD/build/example-output"
rm -rf "$out"
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen ./build/plyvane examples/creatures/creatures.voz /CREATEPDF /CREATEPNG "/OUTPUT=$out/"
echo "The example deck was rendered to:"
echo "  PDF:    $out/creatures.pdf"
echo "  images: $out/creatures_01.png .. $out/creatures_24.png"
