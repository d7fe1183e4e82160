#!/usr/bin/env bash
# Installs what is missing, builds an optimised Plyvane and renders the example deck.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLYVANE_TESTS=OFF -DPLYVANE_BENCH=OFF
cmake --build build -j "$(nproc)"
./build/plyvane --version
