#!/usr/bin/env bash
# Installs what is missing, builds Plyvane as users get it (GCC, Release,
# unity build: the compiler and flags of scripts/package.sh and
# scripts/run-example.sh) with every target a packager's default configure
# builds (the tests, the benchmarks, the fuzz harnesses), its warnings errors,
# and runs every test in that build (build-release-test): what passes here is
# what ships.
#
#   bash scripts/test.sh --sanitized
#
# builds and tests with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# instead (build-test): the check for memory and undefined behaviour that
# CONTRIBUTING.md says when to run. One build each: the two together take
# some three times the two processors' twenty minutes the test command keeps to.
# At its end it prints the test cases, its wall and processor time split by
# step, and the machine's processors.
set -euo pipefail
cd "$(dirname "$0")/.."
sanitized=0
case "${1:-}" in
  "") ;;
  --sanitized) sanitized=1 ;;
  *) echo "usage: bash scripts/test.sh [--sanitized]" >&2; exit 2 ;;
esac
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
cpu_file=$(mktemp)
trap 'rm -f "$cpu_file"' EXIT

# Sets cpu to the processor seconds of every program this script has started
# and waited for, each compiler and test among them (the builtin `times`,
# second line; called as it is, not in $(...), whose subshell has its own).
cpu=0
cpu_seconds() {
  times >"$cpu_file"
  cpu=$(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%d", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$cpu_file")
}

# Configures, builds and tests one build folder; the other arguments are its
# configure options.
run_build() {
  local build=$1
  shift
  local t0 t1 t2 t3 c0 c1 c2 c3
  t0=$(date +%s); cpu_seconds; c0=$cpu
  cmake -S . -B "$build" -G Ninja "$@" "${launcher[@]}"
  t1=$(date +%s); cpu_seconds; c1=$cpu
  cmake --build "$build" -j "$jobs"
  t2=$(date +%s); cpu_seconds; c2=$cpu
  ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600 || status=$?
  t3=$(date +%s); cpu_seconds; c3=$cpu
  times+=("$build: configure $(( t1 - t0 )) s, build $(( t2 - t1 )) s, tests $(( t3 - t2 )) s;" \
    "processor time: configure $(( c1 - c0 )) s, build $(( c2 - c1 )) s, tests $(( c3 - c2 )) s")
  logs+=("$build/Testing/Temporary/LastTest.log")
}

if (( sanitized )); then
  # clang (which the install script brings) builds in some three fifths of
  # GCC's processor time (CONTRIBUTING.md). Line tables only: the sanitizers'
  # stack traces keep file and line, and the build costs less (CMakeLists.txt,
  # PLYVANE_LINE_TABLES).
  compilers=()
  if command -v clang >/dev/null && command -v clang++ >/dev/null; then
    compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  fi
  run_build build-test -DCMAKE_BUILD_TYPE=Debug -DPLYVANE_SANITIZE=ON -DPLYVANE_BENCH=OFF \
    -DPLYVANE_LINE_TABLES=ON "${compilers[@]}"
else
  # The release build of the package, with every target a packager's default
  # configure builds. GCC by name, whatever CC and CXX say; its warnings are
  # errors, so that the build users get stays clean.
  run_build build-release-test -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
fi

end=$(date +%s)
cpu_seconds
# The GoogleTest cases of the shards (each shard's summary line) and the other tests.
python3 tools/count_cases.py "${logs[@]}" || true
echo "test.sh: install step $(( installed - start )) s"
for line in "${times[@]}"; do echo "test.sh: $line"; done
echo "test.sh: $(( end - start )) s in all on $jobs processors, $cpu processor seconds"
exit $status
