#!/usr/bin/env python3
"""The vocabulary generator refuses a malformed line of its tables with the
file and the line, and writes nothing then.

Each case copies the repository's tables, changes one line and runs
tools/gen_vocabulary.py on the copy.
Usage: check_gen_vocabulary.py <repository> <work folder>
"""
import os
import shutil
import subprocess
import sys

# What the "file" column of parameters.tsv accepts, as a refusal lists it.
FILE_USES = ("read, read_after_outputs, create, write, write_pdf, write_saved_pdf, write_picture, write_archive, "
             "write_animation, write_deck_picture, write_numbered, write_copy_output")

# file, line to change (1 is the header), its new text or None to keep it
# and append the text as a new line, the message expected after "file:line: ".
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
    ("flags.tsv", 2, "BACKGROUND\tflags_brush\tE\tEuclidean", "flags_brush is not a parameter of BACKGROUND"),
    ("flags.tsv", 2, "BACKGROUND\tflags_background\tEE\tEuclidean", "letter 'EE' is not one character other than /"),
    ("flags.tsv", None, "BACKGROUND\tflags_background\tZ\tlate", "the flags of BACKGROUND are not on consecutive lines"),
    ("flags.tsv", 2, "BACKGROUND\tflags_background\t|\tPer card",
     "the help shows no |: the letter that lets flags vary per card has in_help no"),
    ("flags.tsv", 2, "BACKGROUND\tflags_background\tX\tEuclidean",
     "the description 'flag EMSINO' of flags_background lists other letters than X/M/S/I/N/O"),
    ("flags.tsv", 462, "TRACK\tpattern\tO\tDot", "the help of TRACK shows the letters of two parameters"),
    ("flags.tsv", 2, "BACKGROUND\tflags_background\tE\tEuclidean\tmaybe", "in_help 'maybe' is none of yes, no (empty for yes)"),
    ("visual_tools.tsv", 2, "\tCOMMENT\tcircle\tno\trectangle\tno\tnone", "object 'circle' is none of state, shape, text, html"),
    ("frames.tsv", 2, "TL\t7", "group '7' is not a whole number from 1 to 6"),
    ("lists.tsv", None, "HtmlStyleTags\t<q>", "the lines of HtmlStyleTags are not consecutive"),
    ("named_colors.tsv", 2, "Absolute Zero\t#0048ba", "value '#0048ba' is not #RRGGBB with upper-case digits"),
    ("named_colors.tsv", 3, "Aardvark\t#0048BB", "Aardvark is out of alphabetical order (after Absolute Zero)"),
    ("functions.tsv", 2, "AUTOLABEL \t[label]=AUTOLABEL()", "function 'AUTOLABEL ' begins or ends with a blank"),
]


def main():
    repo, work = sys.argv[1], sys.argv[2]
    source = os.path.join(repo, "src", "resources", "vocabulary")
    generator = os.path.join(repo, "tools", "gen_vocabulary.py")
    failures = 0
    for index, (name, line, text, message) in enumerate(CASES):
        folder = os.path.join(work, "case%d" % index)
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(source, os.path.join(folder, "source"))
        path = os.path.join(folder, "source", name)
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")[:-1]
        if line is None:
            lines.append(text)
            line = len(lines)
        else:
            lines[line - 1] = text
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        out = os.path.join(folder, "out")
        run = subprocess.run([sys.executable, generator, "--source", os.path.join(folder, "source"), "--out", out],
                             capture_output=True, text=True)
        expected = "gen_vocabulary: %s:%d: %s" % (path, line, message)
        if run.returncode == 0 or run.stderr.strip() != expected or os.path.exists(out):
            print("FAILED: %s line %d: expected\n  %s\ngot (exit %d)\n  %s" %
                  (name, line, expected, run.returncode, run.stderr.strip()))
            failures += 1
    print("%d of %d malformed lines refused with their file and line" % (len(CASES) - failures, len(CASES)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
