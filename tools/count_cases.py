#!/usr/bin/env python3
"""Counts the test cases of a CTest run from its log (Testing/Temporary/LastTest.log).

A test that runs a shard of a GoogleTest program counts the cases its summary
names ("[==========] 12 tests from 3 test suites ran."; of them "[  FAILED  ] 2
tests, listed below:" failed, "[  SKIPPED ] 1 test" skipped); a shard that
ended without its summary (a crash, a time-out) counts as one failed case; every
other test counts as one case. Prints "cases: N passed, N failed" (and the
skipped ones) with the number of CTest tests behind them.

Usage: count_cases.py <LastTest.log>
"""
import re
import sys

RAN = re.compile(r"^\[==========\] (\d+) tests? from \d+ test suites? ran\.")
FAILED = re.compile(r"^\[  FAILED  \] (\d+) tests?, listed below:")
SKIPPED = re.compile(r"^\[  SKIPPED \] (\d+) tests?,? ")
START = re.compile(r'^"(.+)" start time:')
RESULT = re.compile(r"^Test (Passed|Failed)\.?|^Test (?:time|Timeout)|^Test Timeout")


def count(log):
    passed = failed = skipped = tests = 0
    ran = bad = skip = None
    outcome = None
    for line in log.splitlines():
        if START.match(line):
            ran = bad = skip = None
            outcome = None
            continue
        m = RAN.match(line)
        if m:
            ran = int(m.group(1))
        m = FAILED.match(line)
        if m:
            bad = int(m.group(1))
        m = SKIPPED.match(line)
        if m:
            skip = int(m.group(1))
        if line.startswith("Test Passed") or line.startswith("Test Failed") or \
                line.startswith("Test Timeout") or line.startswith("***"):
            outcome = not line.startswith("Test Passed")
        if re.match(r'^".+" end time:', line):
            tests += 1
            if ran is None:
                # Not a GoogleTest shard, or one that ended without its summary.
                if outcome:
                    failed += 1
                else:
                    passed += 1
            else:
                bad = bad or 0
                skip = skip or 0
                if outcome and bad == 0:
                    bad = 1  # its cases passed but the shard failed (a leak report, an exit code)
                failed += bad
                skipped += skip
                passed += ran - bad - skip
    return passed, failed, skipped, tests


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1])
        return 2
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        passed, failed, skipped, tests = count(f.read())
    extra = ", %d skipped" % skipped if skipped else ""
    print("(%d CTest tests: GoogleTest shards and other tests)" % tests)
    print("cases: %d passed, %d failed%s" % (passed, failed, extra))
    return 0


if __name__ == "__main__":
    sys.exit(main())
