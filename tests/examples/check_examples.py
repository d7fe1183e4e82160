#!/usr/bin/env python3
"""Builds every example deck with the real program and fails on any error line.

Every folder examples/<name>/ holding <name>.voz is one deck. The decks are
copied into a fresh work folder (a deck may write files beside itself) and
built in one run of the program, through a script list: `plyvane list /LIST
/EXEC` validates and builds each script in turn and logs "<script> built"
after each one. A line that the log holds for a deck and that reads as a
message of a script line ("12: ...") or of a failure fails the test, named
after the deck it belongs to.
Usage: check_examples.py <plyvane> <examples folder> <work folder>
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

# A message about a script line starts with the line's origin and ": ".
ORIGIN_MESSAGE = re.compile(r"^\S+: ")
# Messages without an origin: failed outputs, runtime warnings, sanitizers.
FAILURE_WORDS = re.compile(
    r"warning|error|unable|invalid|wrong|missing|not found|failed|aborted|unknown|"
    r"too large|corrupt|not loaded|not valid|sanitizer|leak",
    re.IGNORECASE)
# What the list run writes after each script.
RESULT = re.compile(r"^<(.+)> (built.*|not built.*|not found.*)$")
# The whole list must run in well under the test's time limit; a hang is a failure.
RUN_LIMIT_SECONDS = 600


def find_decks(examples):
    """The deck names, sorted: folders that hold a script of their own name."""
    names = []
    for name in sorted(os.listdir(examples)):
        if os.path.isfile(os.path.join(examples, name, name + ".voz")):
            names.append(name)
    return names


def copy_decks(examples, work, names):
    if os.path.exists(work):
        shutil.rmtree(work)
    os.makedirs(work)
    for name in names:
        shutil.copytree(os.path.join(examples, name), os.path.join(work, name))
    list_file = os.path.join(work, "decks.txt")
    with open(list_file, "w", encoding="utf-8") as f:
        for name in names:
            f.write(name + "/" + name + ".voz\n")
    return list_file


def run_list(plyvane, list_file, sandbox):
    """Runs the list with settings, home and temporary folders of its own."""
    env = dict(os.environ)
    for variable, sub in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("TMPDIR", "tmp"),
                          ("XDG_RUNTIME_DIR", "runtime")):
        folder = os.path.join(sandbox, sub)
        os.makedirs(folder, mode=0o700)
        env[variable] = folder
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    try:
        done = subprocess.run([plyvane, list_file, "/LIST", "/EXEC"], env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=RUN_LIMIT_SECONDS)
    except subprocess.TimeoutExpired as e:
        output = (e.output or b"").decode("utf-8", "replace")
        return None, output
    return done.returncode, done.stdout.decode("utf-8", "replace")


def deck_path(examples, name):
    """How a deck is named in a failure: its examples folder, folder and script."""
    return "/".join((os.path.basename(os.path.normpath(examples)), name, name + ".voz"))


def deck_of(script, names):
    name = os.path.splitext(os.path.basename(script))[0]
    return name if name in names else None


def check_log(log, names):
    """The failures of the log, as (deck or None, line), and the decks built."""
    failures = []
    built = set()
    pending = []
    for raw in log.splitlines():
        line = raw.rstrip()
        result = RESULT.match(line)
        if result:
            deck = deck_of(result.group(1), names)
            if result.group(2).startswith("built") and "failed" not in result.group(2):
                built.add(deck)
            else:
                pending.append(line)
            failures.extend((deck, p) for p in pending)
            pending = []
            continue
        if ORIGIN_MESSAGE.match(line) or FAILURE_WORDS.search(line):
            pending.append(line)
    # Lines after the last result belong to the deck that did not finish.
    failures.extend((None, p) for p in pending)
    return failures, built


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[-1])
        return 2
    plyvane, examples, work = sys.argv[1:]
    names = find_decks(examples)
    if not names:
        print("no example decks in " + examples)
        return 1
    list_file = copy_decks(examples, os.path.abspath(work), names)
    with tempfile.TemporaryDirectory(prefix="plyvane-examples-") as sandbox:
        code, log = run_list(plyvane, list_file, sandbox)
    failures, built = check_log(log, names)
    for deck, line in failures:
        where = deck_path(examples, deck) if deck else "(no deck finished)"
        print("%s: %s" % (where, line))
    for name in names:
        if name not in built:
            print(deck_path(examples, name) + ": not built")
    if code is None:
        print("the program did not finish within %d seconds" % RUN_LIMIT_SECONDS)
    elif code != 0:
        print("the program exited with %d" % code)
    if code != 0 or failures or len(built) != len(names):
        return 1
    print("%d example decks built without an error line" % len(names))
    return 0


if __name__ == "__main__":
    sys.exit(main())
