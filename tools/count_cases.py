#!/usr/bin/env python3
"""Counts the test cases of a CTest run from its log (Testing/Temporary/LastTest.log).

A test that runs a shard of a GoogleTest program counts the cases its summary
names ("[==========] 12 tests from 3 test suites ran.", "[  PASSED  ] 10
tests.", "[  SKIPPED ] 1 test."): those neither passed nor skipped failed, and a
shard that failed with every case passed (a leak report at its end) counts one
failed case more; a shard that ended without its summary (a crash, a time-out)
counts as one failed case; every other test counts as one case. Prints "cases:
N passed, N failed" (and the skipped ones) with the number of CTest tests
behind them. Given the logs of several builds' runs, it prints each build's
line (named after the build folder) and then their sum.

Usage: count_cases.py <LastTest.log> [<LastTest.log> ...]
"""
import os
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


def build_name(path):
    """The build folder of <build>/Testing/Temporary/LastTest.log."""
    return os.path.basename(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(path)))))


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip().splitlines()[-1])
        return 2
    totals = [0, 0, 0, 0]
    for path in sys.argv[1:]:
        with open(path, encoding="utf-8", errors="replace") as f:
            counted = count(f.read())
        totals = [t + c for t, c in zip(totals, counted)]
        if len(sys.argv) > 2:
            passed, failed, skipped, tests = counted
            extra = ", %d skipped" % skipped if skipped else ""
            print("%s: %d passed, %d failed%s (%d CTest tests)" % (build_name(path), passed, failed, extra, tests))
    passed, failed, skipped, tests = totals
    extra = ", %d skipped" % skipped if skipped else ""
    print("(%d CTest tests: GoogleTest shards and other tests)" % tests)
    print("cases: %d passed, %d failed%s" % (passed, failed, extra))
    return 0


if __name__ == "__main__":
    sys.exit(main())
