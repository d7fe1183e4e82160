#!/usr/bin/env python3
"""Counts the test cases of a CTest run from its log (Testing/Temporary/LastTest.log).

A test that runs a shard of a GoogleTest program counts the cases its summary
names ("[==========] 12 tests from 3 test suites ran.", "[  PASSED  ] 10
tests.", "[  SKIPPED ] 1 test."): those neither passed nor skipped failed, and a
shard that failed with every case passed (a leak report at its end) counts one
failed case more; a shard that ended without its summary (a crash, a time-out)
counts as one failed case; every other test counts as one case. Prints "cases:
N passed, N failed" (and the skipped ones) with the number of CTest tests
behind them.

Usage: count_cases.py <LastTest.log>
"""
import re
import sys

RAN = re.compile(r"^\[==========\] (\d+) tests? from \d+ test suites? ran\.")
PASSED = re.compile(r"^\[  PASSED  \] (\d+) tests?\.")
SKIPPED = re.compile(r"^\[  SKIPPED \] (\d+) tests?\.")
START = re.compile(r'^".+" start time:')
END = re.compile(r'^".+" end time:')


def count(log):
    passed = failed = skipped = tests = 0
    ran = good = skip = None
    outcome = None
    for line in log.splitlines():
        if START.match(line):
            ran = good = skip = None
            outcome = None
            continue
        m = RAN.match(line)
        if m:
            ran = int(m.group(1))
        m = PASSED.match(line)
        if m:
            good = int(m.group(1))
        m = SKIPPED.match(line)
        if m:
            skip = int(m.group(1))
        if line.startswith(("Test Passed", "Test Failed", "Test Timeout")):
            outcome = not line.startswith("Test Passed")
        if END.match(line):
            tests += 1
            if ran is None:
                # Not a GoogleTest shard, or one that ended without its summary.
                if outcome:
                    failed += 1
                else:
                    passed += 1
            else:
                good = good or 0
                skip = skip or 0
                bad = ran - good - skip
                if outcome and bad == 0:
                    bad = 1  # every case passed but the shard failed (a leak report, an exit code)
                failed += bad
                skipped += skip
                passed += good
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
