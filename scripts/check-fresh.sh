#!/usr/bin/env bash
# Runs the test command the way a newcomer meets it: in a clean Debian 12 root
# (debootstrap minbase, nothing else installed), a clean clone of this
# checkout's HEAD runs `.ci/run`, which installs every package the build and
# the tests use (scripts/install-deps.sh), builds and runs every test. Catches
# what a development machine happens to bring and the install script does not
# (a font, a tool, a locale).
#
# Slow (the downloads, the whole build and suite): not part of the test
# command. Needs root (debootstrap, chroot). The root is removed at the end
# unless PLYVANE_KEEP_ROOT=1. The run inside uses the processors this script
# may use: `taskset -c 0,1 bash scripts/check-fresh.sh` tries a 2-core machine.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)

source scripts/debian-root.sh
debian_root_require check-fresh
bash scripts/install-deps.sh debootstrap >/dev/null

debian_root_start
debian_root_ready
echo "== root ready after $(( $(date +%s) - start )) seconds"

# A clone of what is committed, as CI gets it: nothing of the work tree's
# changes or build folders.
git clone -q --no-local "$PWD" "$root/src/plyvane"
echo "== clone of $(git rev-parse --short HEAD) in $root/src/plyvane"

run_start=$(date +%s)
status=0
chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  HOME=/root CI=true LANG=C.UTF-8 bash -c 'cd /src/plyvane && bash .ci/run </dev/null' \
  >"$root.run.log" 2>&1 || status=$?
run_seconds=$(( $(date +%s) - run_start ))

# What the run printed of its packages and its tests, and its end.
grep -E '^install-deps: ' "$root.run.log" | cut -c1-400 || true
grep -E '(tests passed|tests failed|Total Test time|^cases: |^test\.sh: )' "$root.run.log" || true
if [ $status -ne 0 ]; then
  grep -E '(\*\*\*Failed|\*\*\*Timeout|Failed  |FAILED|Error)' "$root.run.log" | head -40 || true
  cp "$root.run.log" "${TMPDIR:-/tmp}/plyvane-check-fresh.log"
  echo "check-fresh: the whole output is in ${TMPDIR:-/tmp}/plyvane-check-fresh.log"
fi
rm -f "$root.run.log"
echo "== .ci/run took $run_seconds seconds; $(( $(date +%s) - start )) seconds in all"
if [ $status -ne 0 ]; then
  echo "check-fresh: FAILED (.ci/run exited with $status)"
  exit 1
fi
echo "check-fresh: .ci/run passes in a clean Debian 12 root"
