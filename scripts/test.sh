#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test. At its end it prints the
# test cases run, its wall time and the machine's processors.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
bash scripts/install-deps.sh
jobs=$(nproc)
# ccache (which the install script brings) keeps what an earlier build of
# the same sources compiled, in any clone on this machine.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# clang (which the install script brings) builds the tests in some three
# fifths of GCC's processor time, and its sanitized programs run the tests
# in a little less (CONTRIBUTING.md). The program's release build and its package
# stay with GCC, which must build everything too.
compilers=()
if command -v clang >/dev/null && command -v clang++ >/dev/null; then
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
# Line tables only: the sanitizers' stack traces keep file and line, and the
# build costs less (CMakeLists.txt, PLYVANE_LINE_TABLES).
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLYVANE_SANITIZE=ON -DPLYVANE_BENCH=OFF \
  -DPLYVANE_LINE_TABLES=ON "${compilers[@]}" "${launcher[@]}"
built=$(date +%s)
cmake --build build-test -j "$jobs"
tested=$(date +%s)
status=0
ctest --test-dir build-test -j "$jobs" --output-on-failure --timeout 600 || status=$?
end=$(date +%s)
# The GoogleTest cases of the shards (each shard's summary line) and the other tests.
python3 tools/count_cases.py build-test/Testing/Temporary/LastTest.log || true
echo "test.sh: configure $(( built - start )) s (with the install step), build $(( tested - built )) s," \
  "tests $(( end - tested )) s; $(( end - start )) s in all on $jobs processors"
exit $status
