#!/usr/bin/env bash
# Builds an optimised tree and runs every benchmark, printing their figures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLYVANE_TESTS=OFF -DPLYVANE_BENCH=ON
cmake --build build-bench -j "$(nproc)"
# FRAMEMELD at 10,000, 20,000, 40,000 and 80,000 frames: its share grows as the frames do.
echo "== bench_frame_meld"; QT_QPA_PLATFORM=offscreen build-bench/bench/bench_frame_meld 80000
for b in build-bench/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  [ "$(basename "$b")" = bench_frame_meld ] && continue
  echo "== $(basename "$b")"
  QT_QPA_PLATFORM=offscreen "$b"
done
