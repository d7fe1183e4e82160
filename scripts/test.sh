#!/usr/bin/env bash
# Installs what is missing and runs every test in two builds:
#  1. build-test: clang, Debug, AddressSanitizer and UndefinedBehaviorSanitizer;
#  2. build-release-test: the build users get (GCC, Release, unity build: the
#     compiler and flags of scripts/package.sh and scripts/run-example.sh),
#     with the tests and the benchmarks, so that what passes here is what ships.
# At its end it prints the test cases of each build and their sum, its wall
# time split by build and step, and the machine's processors.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
bash scripts/install-deps.sh
installed=$(date +%s)
jobs=$(nproc)
# ccache (which the install script brings) keeps what an earlier build of
# the same sources compiled, in any clone on this machine.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
status=0
times=()
logs=()

# Configures, builds and tests one build folder; the other arguments are its
# configure options.
run_build() {
  local build=$1
  shift
  local t0 t1 t2 t3
  t0=$(date +%s)
  cmake -S . -B "$build" -G Ninja "$@" "${launcher[@]}"
  t1=$(date +%s)
  cmake --build "$build" -j "$jobs"
  t2=$(date +%s)
  ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600 || status=$?
  t3=$(date +%s)
  times+=("$build: configure $(( t1 - t0 )) s, build $(( t2 - t1 )) s, tests $(( t3 - t2 )) s")
  logs+=("$build/Testing/Temporary/LastTest.log")
}

# clang (which the install script brings) builds the tests in some three
# fifths of GCC's processor time, and its sanitized programs run the tests
# in a little less (CONTRIBUTING.md). Line tables only: the sanitizers' stack
# traces keep file and line, and the build costs less (CMakeLists.txt,
# PLYVANE_LINE_TABLES).
compilers=()
if command -v clang >/dev/null && command -v clang++ >/dev/null; then
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
run_build build-test -DCMAKE_BUILD_TYPE=Debug -DPLYVANE_SANITIZE=ON -DPLYVANE_BENCH=OFF \
  -DPLYVANE_LINE_TABLES=ON "${compilers[@]}"

# The release build of the package, with every target a packager's default
# configure builds (tests and benchmarks). GCC by name, whatever CC and CXX
# say; its warnings are errors, so that the build users get stays clean.
run_build build-release-test -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON

end=$(date +%s)
# The GoogleTest cases of the shards (each shard's summary line) and the other tests.
python3 tools/count_cases.py "${logs[@]}" || true
echo "test.sh: install step $(( installed - start )) s"
for line in "${times[@]}"; do echo "test.sh: $line"; done
echo "test.sh: $(( end - start )) s in all on $jobs processors"
exit $status
