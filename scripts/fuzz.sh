#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang and libFuzzer (AddressSanitizer
# and UndefinedBehaviorSanitizer on) and fuzzes each for the given number of
# seconds, a few at a time. Every target first replays its corpus (the
# committed seeds and the generated hostile inputs); the fuzzing then starts
# from the seeds in a working copy below build-fuzz/, so the repository's
# corpus stays small. Findings land in build-fuzz/findings/<target>/.
#
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
# Environment: FUZZ_JOBS (targets fuzzed at once, default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
jobs=${FUZZ_JOBS:-3}

# The compiler and libFuzzer's runtime, installed when missing.
need=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if ((${#need[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${need[@]}"
fi
bash scripts/install-deps.sh

all=$(awk '/^set\(PLYVANE_FUZZ_(UI_)?TARGETS/ {on = 1} on {print} on && /\)/ {on = 0}' fuzz/CMakeLists.txt |
  tr -d '()' | sed 's/set\s*PLYVANE_FUZZ_\(UI_\)\?TARGETS//' | xargs)
targets=${*:-$all}

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPLYVANE_SANITIZE=ON -DPLYVANE_LIBFUZZER=ON -DPLYVANE_TESTS=OFF -DPLYVANE_BENCH=OFF >/dev/null
build_targets=(plyvane_make_corpus)
for t in $targets; do build_targets+=("fuzz_$t"); done
cmake --build "$build" -j "$jobs" --target "${build_targets[@]}"
"$build/fuzz/plyvane_make_corpus" "$build/fuzz/generated"

export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
logs="$build/fuzz-logs"
mkdir -p "$logs"

run_target() {
  local t=$1 bin="$build/fuzz/fuzz_$1" status=0
  local work="$build/fuzz-corpus/$t" findings="$build/findings/$t"
  mkdir -p "$work" "$findings"
  # The seeds, less the inputs fuzz/pending.txt lists (they would stop the
  # fuzzer at its first pass; the replay below still reports them).
  if [ -d "fuzz/corpus/$t" ]; then
    for f in fuzz/corpus/$t/*; do
      grep -qxF "$(basename "$f")" fuzz/pending.txt || cp -n "$f" "$work"/
    done
  fi
  # Replay: every committed and generated input once. The generated inputs
  # are huge on purpose (100,000 columns, megabyte lines): under the
  # sanitizers and the coverage counters they take tens of seconds.
  local replay=()
  for d in "fuzz/corpus/$t" "$build/fuzz/generated/$t"; do
    [ -d "$d" ] && while IFS= read -r -d '' f; do replay+=("$f"); done < <(find "$d" -type f -print0)
  done
  if ((${#replay[@]})); then
    "$bin" -timeout=120 -rss_limit_mb=4096 -artifact_prefix="$findings/" "${replay[@]}" >"$logs/$t.replay.log" 2>&1 || {
      echo "$t: replay of the corpus failed, see $logs/$t.replay.log"
      status=1
    }
  fi
  "$bin" "$work" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$findings/" >"$logs/$t.log" 2>&1 || {
    echo "$t: the fuzzer found a failure, see $logs/$t.log and $findings/"
    return 1
  }
  return $status
}

failed=0
running=0
for t in $targets; do
  run_target "$t" &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while ((running > 0)); do
  wait -n || failed=1
  running=$((running - 1))
done

printf '%-20s %12s %10s %8s %8s\n' target executions "exec/s" cov ft
for t in $targets; do
  log="$logs/$t.log"
  [ -f "$log" ] || continue
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' <<<"$last" | grep -o '[0-9]*' || echo "?")
  ft=$(grep -o 'ft: [0-9]*' <<<"$last" | grep -o '[0-9]*' || echo "?")
  printf '%-20s %12s %10s %8s %8s\n' "$t" "$runs" "$rate" "$cov" "$ft"
done
exit $failed
