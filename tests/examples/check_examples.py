#!/usr/bin/env python3
"""Builds every example deck with the real program and fails on any error line.

Every folder examples/<name>/ holding <name>.voz is one deck. The decks are
copied into a fresh work folder (a deck may write files beside itself) and
built in one run of the program, through a script list: `plyvane list /LIST
/EXEC` validates and builds each script in turn and logs "<script> built"
after each one. A line that the log holds for a deck and that reads as a
message of a script line ("12: ...") or of a failure fails the test, named
after the deck it belongs to.
With --fingerprints the run also writes every card as PNG and builds every
entry of the script library (from the data folder) as a deck of its own; each file the decks wrote is then compared with
the fingerprint recorded for it, so that a change of the program that alters
what a deck of today renders fails here. PNG files are fingerprinted by their
header and inflated image data (the deflate encoder may change), PDF files by
their bytes without the creation date, ZIP archives by their members' names and
fingerprints, every other file by its bytes.
--record-new adds the fingerprints of files the table does not hold yet (a new
example deck) and never changes a recorded one. Each file has one fingerprint:
what the decks draw is the same on every machine and from every compiler (the
test command builds the program with clang and with GCC in Release, and both
runs compare with this one table).

Usage: check_examples.py <plyvane> <examples folder> <work folder>
           [--fingerprints <table> --data <data folder> [--record-new]]
"""
import hashlib
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile
import zlib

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
# The faces the decks draw with when their fingerprints were recorded, as
# fc-list names them, and the Debian package of each (scripts/install-deps.sh
# installs them): without one, fontconfig picks another face and the pictures
# differ for a reason the comparison alone would not tell.
FACES = [
    ("DejaVu Sans", "Book", "fonts-dejavu-core"),
    ("DejaVu Sans", "Bold", "fonts-dejavu-core"),
    ("DejaVu Serif", "Book", "fonts-dejavu-core"),
    ("DejaVu Sans", "ExtraLight", "fonts-dejavu-extra"),
    ("Liberation Sans", "Regular", "fonts-liberation2"),
    ("Liberation Serif", "Regular", "fonts-liberation2"),
    ("Liberation Mono", "Regular", "fonts-liberation2"),
]


def find_decks(examples):
    """The deck names, sorted: folders that hold a script of their own name."""
    names = []
    for name in sorted(os.listdir(examples)):
        if os.path.isfile(os.path.join(examples, name, name + ".voz")):
            names.append(name)
    return names


def entries(path, marker):
    """The (name, lines) entries of a library or templates file, in order."""
    found = []
    with open(path, encoding="utf-8") as f:
        for line in f.read().split("\n"):
            if line.startswith(marker):
                found.append((line[len(marker):], []))
            elif line.startswith("###"):
                continue
            elif found:
                found[-1][1].append(line)
    return [(name, lines) for name, lines in found if name and any(lines)]


def write_data_decks(data, work):
    """Every entry of the script library as a deck folder; their names, in order."""
    names = []
    for number, (_, lines) in enumerate(entries(os.path.join(data, "lib.txt"), "###LIBRARY="), 1):
        name = "library%02d" % number
        os.makedirs(os.path.join(work, name))
        with open(os.path.join(work, name, name + ".voz"), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        names.append(name)
    return names


def copy_decks(examples, work, names, data=None):
    if os.path.exists(work):
        shutil.rmtree(work)
    os.makedirs(work)
    for name in names:
        shutil.copytree(os.path.join(examples, name), os.path.join(work, name))
    if data:
        names = names + write_data_decks(data, work)
    list_file = os.path.join(work, "decks.txt")
    with open(list_file, "w", encoding="utf-8") as f:
        for name in names:
            f.write(name + "/" + name + ".voz\n")
    return list_file, names


def fingerprint(path):
    with open(path, "rb") as f:
        return fingerprint_of(f.read())


def fingerprint_of(data):
    if data.startswith(b"PK\x03\x04"):
        with zipfile.ZipFile(io.BytesIO(data)) as archive:
            members = sorted(archive.namelist())
            data = "\n".join(m + " " + fingerprint_of(archive.read(m)) for m in members).encode()
    elif data.startswith(b"\x89PNG\r\n\x1a\n"):
        header, image, pos = b"", b"", 8
        while pos + 12 <= len(data):
            length = int.from_bytes(data[pos:pos + 4], "big")
            kind = data[pos + 4:pos + 8]
            body = data[pos + 8:pos + 8 + length]
            if kind == b"IDAT":
                image += body
            elif kind != b"IEND":
                header += kind + body
            pos += 12 + length
        try:
            data = header + zlib.decompress(image)
        except zlib.error:
            pass
    elif data.startswith(b"%PDF"):
        data = re.sub(rb"/(CreationDate|ModDate) \(D:[0-9Z+\-']*\)", b"", data)
    return hashlib.sha256(data).hexdigest()


def deck_files(work, names):
    """Every file of the deck folders, as "deck/file"."""
    files = set()
    for name in names:
        for root, _, file_names in os.walk(os.path.join(work, name)):
            files.update(os.path.relpath(os.path.join(root, f), work).replace(os.sep, "/") for f in file_names)
    return files


def written_files(work, names, before):
    """Each file the decks wrote, as "deck/file" -> fingerprint."""
    return {f: fingerprint(os.path.join(work, f)) for f in deck_files(work, names) - before}


def read_table(path):
    """file -> fingerprint; a file named twice is an error of the table."""
    table = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                if line.strip() and not line.startswith("#"):
                    file_name, value = line.split()
                    if file_name in table:
                        raise SystemExit("%s:%d: %s has a fingerprint already" % (path, number, file_name))
                    table[file_name] = value
    return table


def write_table(path, table):
    with open(path, "w", encoding="utf-8") as f:
        f.write("# What each example deck and library entry wrote, by fingerprint\n"
                "# (tests/examples/check_examples.py). Add a new deck's with --record-new.\n")
        for file_name in sorted(table):
            f.write("%s %s\n" % (file_name, table[file_name]))


def compare_fingerprints(found, table_path, record_new):
    """The failures of the comparison; with record_new the table learns new files."""
    table = read_table(table_path)
    failures = []
    for file_name in sorted(set(found) | set(table)):
        if file_name not in table:
            if record_new:
                table[file_name] = found[file_name]
            else:
                failures.append(file_name + ": no fingerprint recorded (a new deck? run with --record-new)")
        elif file_name not in found:
            failures.append(file_name + ": not written any more")
        elif found[file_name] != table[file_name]:
            failures.append(file_name + ": renders differently from before")
    if record_new:
        write_table(table_path, table)
    return failures


def missing_faces():
    """The faces of FACES that fontconfig does not have, as messages naming their package."""
    missing = []
    for family, style, package in FACES:
        try:
            found = subprocess.run(["fc-list", "%s:style=%s" % (family, style), "file"], stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, timeout=60).stdout.strip()
        except (OSError, subprocess.TimeoutExpired):
            found = b""
        if not found:
            missing.append("the font %s %s is not installed: the decks' fingerprints were recorded with it; "
                           "install the Debian package %s (scripts/install-deps.sh does)" % (family, style, package))
    return missing


def run_list(plyvane, list_file, sandbox, switches):
    """Runs the list with settings, home and temporary folders of its own."""
    env = dict(os.environ)
    for variable, sub in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("TMPDIR", "tmp"),
                          ("XDG_RUNTIME_DIR", "runtime")):
        folder = os.path.join(sandbox, sub)
        os.makedirs(folder, mode=0o700)
        env[variable] = folder
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    try:
        done = subprocess.run([plyvane, list_file, "/LIST", "/EXEC"] + switches, env=env, stdout=subprocess.PIPE,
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
    args = sys.argv[1:]
    record_new = "--record-new" in args
    args = [a for a in args if a != "--record-new"]
    table = data = None
    while len(args) > 3 and args[-2] in ("--fingerprints", "--data"):
        if args[-2] == "--fingerprints":
            table = args[-1]
        else:
            data = args[-1]
        args = args[:-2]
    if len(args) != 3 or bool(table) != bool(data):
        print(__doc__.strip().splitlines()[-2])
        return 2
    plyvane, examples, work = args
    work = os.path.abspath(work)
    names = find_decks(examples)
    if not names:
        print("no example decks in " + examples)
        return 1
    list_file, names = copy_decks(examples, work, names, data)
    switches = ["/CREATEPNG"] if table else []
    before = deck_files(work, names)
    with tempfile.TemporaryDirectory(prefix="plyvane-examples-") as sandbox:
        code, log = run_list(plyvane, list_file, sandbox, switches)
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
    print("%d decks built without an error line" % len(names))
    if table:
        faces = missing_faces()
        for line in faces:
            print(line)
        if faces:
            return 1
        changed = compare_fingerprints(written_files(work, names, before), table, record_new)
        for line in changed:
            print(line)
        if changed:
            return 1
        print("every file the decks wrote is as recorded in " + table)
    return 0


if __name__ == "__main__":
    sys.exit(main())
