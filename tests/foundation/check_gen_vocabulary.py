#!/usr/bin/env python3
"""The vocabulary generator refuses a malformed line of its tables with the
file and the line to mend, and writes nothing then; a flag letter added to one
directive of a shared parameter, as CONTRIBUTING.md describes it, is taken and
shows in that directive's syntax only.

Each case copies the repository's tables, changes a line and runs
tools/gen_vocabulary.py on the copy. A case finds the line it changes when it
runs, so that a row added to a table moves no case.
Usage: check_gen_vocabulary.py <repository> <work folder>
"""
import os
import re
import shutil
import subprocess
import sys

# What the "file" column of parameters.tsv accepts, as a refusal lists it.
FILE_USES = ("read, read_after_outputs, create, write, write_pdf, write_saved_pdf, write_picture, write_archive, "
             "write_animation, write_deck_picture, write_numbered, write_copy_output")

# A shared flags parameter: the road of CONTRIBUTING.md adds a letter to one
# of its directives, the last of them. In the cases, "{new}" stands for a
# letter none of them takes and "{letters}" for the letters its description
# lists, both read when the check runs, so that a letter added to the tables
# moves no case.
SHARED = "flags_stroke_under"
SHARED_ROW = "388\tflags_stroke_under\t1\t0\t"  # its definition, whose id never moves
ADDED_ROW = "RECTANGLE\tflags_stroke_under\t{new}\tAdded"
BEFORE_ADDED = "RECTANGLE\tflags_stroke_under\t|\t"

# file, where, the new text, the message expected after "file:line: " and,
# when the message points elsewhere than at the changed line, (file, where)
# of the line it points at. "where" is a line number (1 is the header), the
# beginning of the first line so beginning, ("before", beginning) to insert
# the text there, or None to append it. "{line}" in the message stands for
# the number of the changed line.
CASES = [
    ("directives.tsv", 2, "BACKGROUND\t3\trange no_such_parameter", "unknown parameter no_such_parameter"),
    ("directives.tsv", 3, "BACKGROUND\t1\trange", "the directive BACKGROUND is listed twice"),
    ("directives.tsv", 2, "Background\t3\trange", "directive 'Background' is not upper-case ASCII letters and digits"),
    ("directives.tsv", 2, "BACKGROUND\tthree\trange", "required 'three' is not a whole number from 0 to 18"),
    ("directives.tsv", 2, "BACKGROUND\t3\trange\textra", "4 cells where the header has 3 columns"),
    ("parameters.tsv", 3, "7\tdummy\t1\t0\td",
     "id 7 where 1 was expected: a row's id is its position, a new parameter goes at the end"),
    ("parameters.tsv", 3, "1\tdummy\t1\t0\td\tA\tB", "a default beyond the 1 parameter(s) the row covers"),
    ("parameters.tsv", 3, "1\tdummy\t2\t0\td\t\t\t\t\tread", "a file is named by one parameter: the row covers 2"),
    ("parameters.tsv", 3, "1\tdummy\t1\t0\td\t\t\t\t\twrote", "file 'wrote' is none of " + FILE_USES),
    # A parameter that names a file says what the deck does with it: no
    # reader and no writer is left out of the table of files.
    ("parameters.tsv", 3, "1\tdummy\t1\t0\t\"output file\"",
     "the description '\"output file\"' names a file: file says what the deck does with it (" + FILE_USES + ")"),
    ("functions.tsv", 2, "AUTOLABEL\t[label]=AUTOLABEL()\t1",
     "file_parameter and file are given together or not at all"),
    ("functions.tsv", 2, "AUTOLABEL\t[label]=AUTOLABEL()\t\t\t\twrite",
     "written_parameter and written are given together or not at all"),
    ("functions.tsv", 2, "AUTOLABEL\t[label]=AUTOLABEL()\t1\twrite", "file 'write' is none of read, read_after_outputs"),
    ("functions.tsv", 2, "AUTOLABEL\t[label]=AUTOLABEL()\t\t\t1\tread",
     "written 'read' is none of " + FILE_USES.split(", ", 2)[2]),
    ("flags.tsv", "BACKGROUND\tflags_background\tE\t", "BACKGROUND\tflags_brush\tE\tEuclidean",
     "flags_brush is not a parameter of BACKGROUND"),
    ("flags.tsv", "BACKGROUND\tflags_background\tE\t", "BACKGROUND\tflags_background\tEE\tEuclidean",
     "letter 'EE' is not one character other than /"),
    ("flags.tsv", None, "BACKGROUND\tflags_background\tZ\tlate", "the flags of BACKGROUND are not on consecutive lines"),
    ("flags.tsv", "BACKGROUND\tflags_background\tE\t", "BACKGROUND\tflags_background\t|\tPer card",
     "the help shows no |: the letter that lets flags vary per card has in_help no"),
    ("flags.tsv", "TRACK\tpattern\tO\t", "TRACK\tpattern\tO\tDot", "the help of TRACK shows the letters of two parameters"),
    ("flags.tsv", "BACKGROUND\tflags_background\tE\t", "BACKGROUND\tflags_background\tE\tEuclidean\tmaybe",
     "in_help 'maybe' is none of yes, no (empty for yes)"),
    # A letter of a flags parameter's directives that its description does
    # not list is mended in the description, where the message points: the
    # first step of the road of CONTRIBUTING.md.
    ("flags.tsv", ("before", BEFORE_ADDED), ADDED_ROW,
     "the description of flags_stroke_under does not list {new}, which RECTANGLE shows (flags.tsv:{line}): it "
     "lists every letter one of its directives shows", ("parameters.tsv", SHARED_ROW)),
    ("parameters.tsv", SHARED_ROW, SHARED_ROW + "flag {letters}{new}",
     "the description of flags_stroke_under lists {new}, which none of its directives shows in flags.tsv"),
    ("parameters.tsv", SHARED_ROW, SHARED_ROW + "flag {letters}{letters}",
     "the description of flags_stroke_under lists the letters otherwise than its directives show them: {listed}"),
    ("visual_tools.tsv", 2, "\tCOMMENT\tcircle\tno\trectangle\tno\tnone", "object 'circle' is none of state, shape, text, html"),
    ("frames.tsv", 2, "TL\t7", "group '7' is not a whole number from 1 to 6"),
    ("lists.tsv", None, "HtmlStyleTags\t<q>", "the lines of HtmlStyleTags are not consecutive"),
    ("named_colors.tsv", 2, "Absolute Zero\t#0048ba", "value '#0048ba' is not #RRGGBB with upper-case digits"),
    ("named_colors.tsv", 3, "Aardvark\t#0048BB", "Aardvark is out of alphabetical order (after Absolute Zero)"),
    ("functions.tsv", 2, "AUTOLABEL \t[label]=AUTOLABEL()", "function 'AUTOLABEL ' begins or ends with a blank"),
]


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        return f.read().split("\n")[:-1]


def find_line(lines, where, path):
    """The 1-based number of the line `where` names (see CASES)."""
    if isinstance(where, int):
        return where
    beginning = where[1] if isinstance(where, tuple) else where
    for number, text in enumerate(lines, start=1):
        if text.startswith(beginning):
            return number
    raise SystemExit("%s: no line begins with %r" % (path, beginning))


def change(path, where, text):
    """Writes the text into the file at `where`; the number of its line."""
    lines = read_lines(path)
    if where is None:
        lines.append(text)
        line = len(lines)
    else:
        line = find_line(lines, where, path)
        if isinstance(where, tuple):
            lines.insert(line - 1, text)
        else:
            lines[line - 1] = text
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    return line


def fresh_copy(repo, folder):
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(os.path.join(repo, "src", "resources", "vocabulary"), os.path.join(folder, "source"))
    return os.path.join(folder, "source")


def generate(repo, folder):
    out = os.path.join(folder, "out")
    run = subprocess.run([sys.executable, os.path.join(repo, "tools", "gen_vocabulary.py"), "--source",
                          os.path.join(folder, "source"), "--out", out], capture_output=True, text=True)
    return run, out


def shared_letters(source):
    """What the cases write for "{new}", "{letters}" and "{listed}": a letter
    none of the shared parameter's directives takes, the letters its
    description lists, and those with "/" between them."""
    taken = {line.split("\t")[2] for line in read_lines(os.path.join(source, "flags.tsv"))[1:]
             if line.split("\t")[1] == SHARED}
    lines = read_lines(os.path.join(source, "parameters.tsv"))
    description = lines[find_line(lines, SHARED_ROW, "parameters.tsv") - 1].split("\t")[4]
    letters = description.split()[1]
    new = next(c for c in "QZJKXWYVABCDEFGHILMNOPRSTU" if c not in taken)
    return {"{new}": new, "{letters}": letters, "{listed}": "/".join(letters)}


def filled(text, values):
    for name, value in values.items():
        text = text.replace(name, value)
    return text


def refusals(repo, work, values):
    """Each malformed line is refused with the file and line to mend; the
    number of cases that failed."""
    failures = 0
    for index, (name, where, text, message, *at) in enumerate(CASES):
        folder = os.path.join(work, "case%d" % index)
        source = fresh_copy(repo, folder)
        path = os.path.join(source, name)
        line = change(path, where, filled(text, values))
        if at:
            path = os.path.join(source, at[0][0])
            pointed = find_line(read_lines(path), at[0][1], path)
        else:
            pointed = line
        run, out = generate(repo, folder)
        expected = "gen_vocabulary: %s:%d: %s" % (path, pointed, filled(message, dict(values, **{"{line}": str(line)})))
        if run.returncode == 0 or run.stderr.strip() != expected or os.path.exists(out):
            print("FAILED: %s line %d: expected\n  %s\ngot (exit %d)\n  %s" %
                  (name, line, expected, run.returncode, run.stderr.strip()))
            failures += 1
    print("%d of %d malformed lines refused with the file and line to mend" % (len(CASES) - failures, len(CASES)))
    return failures


def slot_texts(repo, folder):
    """The syntax texts of lettered slots the generator writes from the
    tables of the folder: {(directive row, slot): text}; None when it refuses
    them."""
    run, out = generate(repo, folder)
    if run.returncode != 0:
        print("FAILED: the tables are refused:\n  " + run.stderr.strip())
        return None
    with open(os.path.join(out, "vocabulary_tables.inc"), encoding="ascii") as f:
        table = (f.read().split("const TSlotText SlotTexts[] = {\n", 1) + [""])[1].split("};", 1)[0]
    return {(int(row), int(slot)): text for row, slot, text in re.findall(r'\{(\d+), (\d+), "([^"]*)"\}', table)}


def added_letter(repo, work, values):
    """The road of CONTRIBUTING.md: a letter added to RECTANGLE's shared
    flags parameter and to that parameter's description shows in RECTANGLE's
    syntax and changes no other directive's, those of the directives that
    share the parameter but refuse the letter included. The number of
    failures."""
    before = slot_texts(repo, os.path.dirname(fresh_copy(repo, os.path.join(work, "tables"))))
    folder = os.path.join(work, "added_letter")
    source = fresh_copy(repo, folder)
    change(os.path.join(source, "flags.tsv"), ("before", BEFORE_ADDED), filled(ADDED_ROW, values))
    change(os.path.join(source, "parameters.tsv"), SHARED_ROW, filled(SHARED_ROW + "flag {letters}{new}", values))
    after = slot_texts(repo, folder)
    if before is None or after is None:
        return 1
    rectangle = None
    sharers = {}  # directive row -> the slot of the shared parameter
    for row, line in enumerate(read_lines(os.path.join(source, "directives.tsv"))[1:], start=1):
        name, _required, parameters = (line.split("\t") + ["", ""])[:3]
        if SHARED in parameters.split():
            sharers[row] = parameters.split().index(SHARED) + 1
            rectangle = row if name == "RECTANGLE" else rectangle
    failures = 0
    for row, slot in sharers.items():
        if (row, slot) not in after:
            print("FAILED: directive row %d slot %d has no syntax text of its own" % (row, slot))
            failures += 1
    for key in sorted(set(before) | set(after)):
        expected = before.get(key, "") + (values["{new}"] if key[0] == rectangle else "")
        if after.get(key) != expected:
            print("FAILED: directive row %d slot %d shows %r, not %r" % (key[0], key[1], after.get(key), expected))
            failures += 1
    if not failures:
        print("a letter added to RECTANGLE's %s shows in its syntax and not in those of the %d others" %
              (SHARED, len(sharers) - 1))
    return failures


def main():
    repo, work = sys.argv[1], sys.argv[2]
    values = shared_letters(os.path.join(repo, "src", "resources", "vocabulary"))
    return 1 if refusals(repo, work, values) + added_letter(repo, work, values) else 0


if __name__ == "__main__":
    sys.exit(main())
