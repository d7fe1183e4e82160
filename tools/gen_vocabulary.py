#!/usr/bin/env python3
"""Writes the script vocabulary and the named colours as C++ initialiser data.

The source is the tab-separated tables of src/resources/vocabulary/ (its
README.md says what each file and column holds). The build runs this script
(CMakeLists.txt) and compiles its three outputs into the program:

  vocabulary_tables.inc  directives, parameter definitions, flag help,
                         functions, visual-editor tools, frame codes and the
                         small string lists (included by src/foundation/u_Const.cpp)
  flag_letters.inc       the flag letters the directive checker accepts
                         (included by src/foundation/u_Function_Validators.cpp)
  named_colors.inc       the named colours (included by src/foundation/u_NamedColors.cpp)

A malformed source line stops the script with its file and line; nothing is
written then.

Usage: tools/gen_vocabulary.py --out DIR [--source DIR]
"""

import argparse
import os
import re
import sys

KEYWORD_SLOTS = 18
SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "resources", "vocabulary")

VOCABULARY_FILES = ["directives.tsv", "parameters.tsv", "flags.tsv", "functions.tsv", "visual_tools.tsv",
                    "frames.tsv", "lists.tsv"]
COLOUR_FILE = "named_colors.tsv"

OBJECT_KINDS = ["state", "shape", "text", "html"]
GEOMETRIES = ["none", "rectangle", "points", "points_in_rectangle"]
YES_NO = ["no", "yes"]
# What a parameter that names a file does with it, in the order of the C++
# enum TFileUse (src/foundation/u_Const.h, which the generated code checks):
# nothing said; the deck reads the file, or reads it after the build's
# outputs are written (a PDF merged once SAVEPDF has written it); it writes
# the file only where there is none; or it writes the file by one of the
# writers' naming rules (src/engine/validate/u_FileRoles.cpp): the name from
# the deck's folder, a PDF a later line may merge, SAVEPDF's PDF, SAVE's
# picture, SAVE's archive, SAVEGIFA's animation, SAVEHAND's and
# SAVESHOWCASE's picture, files numbered as they are written, the outputs of
# a copy of the program.
READ_USES = ["read", "read_after_outputs"]
WRITE_USES = ["create", "write", "write_pdf", "write_saved_pdf", "write_picture", "write_archive", "write_animation",
              "write_deck_picture", "write_numbered", "write_copy_output"]
FILE_USES = [""] + READ_USES + WRITE_USES
# A parameter whose description holds one of these names a file: it must say
# what the deck does with it, so that no reader and no writer is left out of
# the table of files read and written.
FILE_WORDS = ["file", "path", "pdf", "zip"]


class SourceError(Exception):
    pass


# ---------------------------------------------------------------- reading

class Row:
    """One line of a table: its cells by column name, and where it stands."""

    def __init__(self, path, line, cells):
        self.path, self.line, self.cells = path, line, cells

    def __getitem__(self, column):
        return self.cells[column]

    def error(self, msg):
        return SourceError("%s:%d: %s" % (self.path, self.line, msg))

    def integer(self, column, low, high):
        text = self[column]
        if not re.fullmatch(r"-?[0-9]+", text) or not low <= int(text) <= high:
            raise self.error("%s %r is not a whole number from %d to %d" % (column, text, low, high))
        return int(text)

    def choice(self, column, choices):
        if self[column] not in choices:
            raise self.error("%s %r is none of %s" % (column, self[column], ", ".join(choices)))
        return choices.index(self[column])

    def file_use(self, column="file", uses=FILE_USES[1:]):
        """The index in FILE_USES of the row's cell `column` (0 when empty),
        which must be one of `uses`."""
        if self[column] and self[column] not in uses:
            raise self.error("%s %r is none of %s" % (column, self[column], ", ".join(uses)))
        return FILE_USES.index(self[column])

    def matching(self, column, pattern, what):
        if not re.fullmatch(pattern, self[column]):
            raise self.error("%s %r is not %s" % (column, self[column], what))
        return self[column]


def read_table(folder, name, columns, required):
    """The rows of a table whose first line names its columns. A row may leave
    out empty cells at its end; blank lines are skipped."""
    path = os.path.join(folder, name)
    try:
        with open(path, encoding="utf-8", newline="") as f:
            lines = f.read().split("\n")
    except (OSError, UnicodeDecodeError) as e:
        raise SourceError("%s: cannot be read: %s" % (path, e))
    if lines[0].rstrip("\r").split("\t") != columns:
        raise SourceError("%s:1: the header must be the columns %s" % (path, " | ".join(columns)))
    rows = []
    for number, text in enumerate(lines[1:], start=2):
        text = text.rstrip("\r")
        if not text.strip():
            continue
        cells = text.split("\t")
        if len(cells) > len(columns):
            raise SourceError("%s:%d: %d cells where the header has %d columns" %
                              (path, number, len(cells), len(columns)))
        cells += [""] * (len(columns) - len(cells))
        row = Row(path, number, dict(zip(columns, cells)))
        for column, cell in row.cells.items():
            if cell != cell.strip():
                raise row.error("%s %r begins or ends with a blank" % (column, cell))
            if column in required and not cell:
                raise row.error(column + " is empty")
            if any(ord(c) < 32 for c in cell):
                raise row.error(column + " holds a control character")
        rows.append(row)
    return rows


def unique(rows, column, what):
    seen = set()
    for row in rows:
        if row[column] in seen:
            raise row.error("%s %s is listed twice" % (what, row[column]))
        seen.add(row[column])


NAME = r"[A-Z0-9]+"  # name lookups compare directive and function names as plain ASCII


def read_parameters(folder):
    rows = read_table(folder, "parameters.tsv",
                      ["id", "key", "count", "numeric", "description", "default1", "default2", "default3",
                       "default4", "file"], ["id", "key", "count", "numeric"])
    unique(rows, "key", "the key")
    paras, keys = [], {}
    for row in rows:
        # Code refers to a parameter definition by its id: ids never move.
        if row.integer("id", 0, 65535) != len(paras):
            raise row.error("id %s where %d was expected: a row's id is its position, a new "
                            "parameter goes at the end" % (row["id"], len(paras)))
        key = row.matching("key", r"[a-z][a-z0-9_]*", "lower-case letters, digits and _")
        count = row.integer("count", 0, 4)
        defaults = [row["default%d" % i] for i in range(1, 5)]
        if any(defaults[count:]):
            raise row.error("a default beyond the %d parameter(s) the row covers" % count)
        file_use = row.file_use()
        if file_use and count != 1:
            raise row.error("a file is named by one parameter: the row covers %d" % count)
        if not file_use and any(word in row["description"].lower() for word in FILE_WORDS):
            raise row.error("the description %r names a file: file says what the deck does with it (%s)" %
                            (row["description"], ", ".join(FILE_USES[1:])))
        keys[key] = len(paras)
        paras.append((len(paras), count, row.integer("numeric", 0, 1), defaults, row["description"], file_use))
    return paras, keys


def read_directives(folder, para_keys):
    rows = read_table(folder, "directives.tsv", ["directive", "required", "parameters"],
                      ["directive", "required"])
    unique(rows, "directive", "the directive")
    keywords = []
    for row in rows:
        name = row.matching("directive", NAME, "upper-case ASCII letters and digits")
        params = []
        for key in row["parameters"].split():
            # Row 0 is the null definition that ends a parameter list.
            if not para_keys.get(key):
                raise row.error("unknown parameter " + key)
            params.append(para_keys[key])
        if len(params) > KEYWORD_SLOTS:
            raise row.error("%d parameters, at most %d" % (len(params), KEYWORD_SLOTS))
        keywords.append((name, row.integer("required", 0, KEYWORD_SLOTS), params))
    return keywords


def flag_description_letters(description):
    """The letters a flag parameter's description lists: its second word up to
    a ":", without "/" ("flag EMSINO", "style B/I/U:weight", "pattern O/D/S")."""
    words = description.split()
    return words[1].split(":")[0].replace("/", "") if len(words) > 1 else ""


def read_flags(folder, keywords, paras, para_keys):
    """The flag letters of each directive, from flags.tsv.

    Returns (help, sets): help maps a directive to (slot, parameter code, the
    items "letter) meaning" joined by "|") of the parameter whose letters the
    help shows; sets lists (directive, which, accepted letters, listed
    letters, bar) for the checker, "which" counting the directive's lettered
    parameters in the order of its slots. A row not in the help is a letter
    the checker accepts all the same; the letter "|" lets flags vary per card."""
    rows = read_table(folder, "flags.tsv", ["directive", "parameter", "letter", "meaning", "in_help"],
                      ["directive", "parameter", "letter", "meaning"])
    params_of = {name: params for name, _required, params in keywords}
    order = [name for name, _required, _params in keywords]
    letters = {}  # directive -> {code: [(letter, in help, meaning)]}, in file order
    first_row = {}  # (directive, code) -> its first row, for messages
    last = last_key = None
    for row in rows:
        name = row["directive"]
        if name not in params_of:
            raise row.error("unknown directive " + name)
        code = para_keys.get(row["parameter"])
        if code is None or code not in params_of[name]:
            raise row.error("%s is not a parameter of %s" % (row["parameter"], name))
        if params_of[name].count(code) > 1:
            raise row.error("%s takes %s twice: which one holds the flags?" % (name, row["parameter"]))
        letter = row["letter"]
        if row["in_help"] not in ("", "yes", "no"):
            raise row.error("in_help %r is none of yes, no (empty for yes)" % row["in_help"])
        in_help = row["in_help"] != "no"
        if len(letter) != 1 or letter == "/":
            raise row.error("letter %r is not one character other than /" % letter)
        if letter == "|" and in_help:
            raise row.error("the help shows no |: the letter that lets flags vary per card has in_help no")
        if "|" in row["meaning"]:
            raise row.error("a meaning holds no |")
        if name in letters and name != last:
            raise row.error("the flags of %s are not on consecutive lines" % name)
        of_name = letters.setdefault(name, {})
        if code in of_name and (name, code) != last_key:
            raise row.error("the letters of %s %s are not on consecutive lines" % (name, row["parameter"]))
        if any(l == letter for l, _h, _m in of_name.get(code, [])):
            raise row.error("letter %s of %s %s is listed twice" % (letter, name, row["parameter"]))
        first_row.setdefault((name, code), row)
        of_name.setdefault(code, []).append((letter, in_help, row["meaning"]))
        last, last_key = name, (name, code)

    help_of, sets, shown_by_code = {}, [], {}
    for name in sorted(letters, key=order.index):
        codes = sorted(letters[name], key=params_of[name].index)
        for which, code in enumerate(codes, start=1):
            items = letters[name][code]
            shown = [(l, m) for l, h, m in items if h]
            if shown:
                if name in help_of:
                    raise first_row[(name, code)].error("the help of %s shows the letters of two parameters" % name)
                help_of[name] = (params_of[name].index(code) + 1, code,
                                 "|".join("%s) %s" % (l, m) for l, m in shown))
            accepted = "".join(l for l, _h, _m in items if l != "|")
            listed = "".join(l for l, _m in shown) or accepted
            sets.append((name, which, accepted, listed, any(l == "|" for l, _h, _m in items)))
            # A parameter several directives share lists in its description
            # every letter one of them lists.
            union, first = shown_by_code.get(code, ("", first_row[(name, code)]))
            shown_by_code[code] = (union + "".join(l for l in listed if l not in union), first)
    for code, (union, row) in shown_by_code.items():
        description = paras[code][4]
        if flag_description_letters(description) != union:
            raise row.error("the description %r of %s lists other letters than %s" %
                            (description, row["parameter"], "/".join(union)))
    return help_of, sets


def read_functions(folder):
    rows = read_table(folder, "functions.tsv", ["function", "syntax", "file_parameter", "file", "written_parameter",
                                                "written"], ["function", "syntax"])
    unique(rows, "function", "the function")
    functions = []
    for row in rows:
        file_use = row.file_use("file", READ_USES)
        # "all": every parameter names a file.
        parameter = 0 if row["file_parameter"] in ("", "all") else row.integer("file_parameter", 1, 99)
        if bool(file_use) != bool(row["file_parameter"]):
            raise row.error("file_parameter and file are given together or not at all")
        written = row.file_use("written", WRITE_USES)
        written_parameter = row.integer("written_parameter", 1, 99) if row["written_parameter"] else 0
        if bool(written) != bool(written_parameter):
            raise row.error("written_parameter and written are given together or not at all")
        functions.append((row.matching("function", NAME, "upper-case ASCII letters and digits"), row["syntax"],
                          parameter, file_use, written_parameter, written))
    return functions


def read_tools(folder, keywords):
    rows = read_table(folder, "visual_tools.tsv",
                      ["caption", "directive", "object", "data", "geometry", "range", "image", "data_caption"],
                      ["directive", "object", "data", "geometry", "range", "image"])
    names = {name for name, _required, _params in keywords}
    tools = []
    for row in rows:
        if row["directive"] not in names:
            raise row.error("unknown directive " + row["directive"])
        image = -1 if row["image"] == "none" else row.integer("image", 0, 1000)
        tools.append((row["caption"], row["directive"], row.choice("object", OBJECT_KINDS),
                      row.choice("data", YES_NO), row.choice("geometry", GEOMETRIES), row.choice("range", YES_NO),
                      image, row["data_caption"]))
    return tools


def read_frames(folder):
    rows = read_table(folder, "frames.tsv", ["code", "group"], ["code", "group"])
    unique(rows, "code", "the frame code")
    return [(row.matching("code", NAME, "upper-case ASCII letters and digits"), row.integer("group", 1, 6))
            for row in rows]


def read_lists(folder):
    """The string lists in the order they first appear, each one's lines together."""
    rows = read_table(folder, "lists.tsv", ["list", "text"], ["list", "text"])
    lists, last = {}, None
    for row in rows:
        name = row.matching("list", r"[A-Z][A-Za-z0-9]*", "a C++ name")
        if name in lists and name != last:
            raise row.error("the lines of %s are not consecutive" % name)
        lists.setdefault(name, []).append(row["text"])
        last = name
    return lists


def read_vocabulary(folder):
    paras, para_keys = read_parameters(folder)
    keywords = read_directives(folder, para_keys)
    flags, flag_sets = read_flags(folder, keywords, paras, para_keys)
    return {"keywords": keywords, "paras": paras, "flags": flags, "flag_sets": flag_sets,
            "functions": read_functions(folder), "tools": read_tools(folder, keywords),
            "frames": read_frames(folder), "lists": read_lists(folder)}


def read_colours(folder):
    rows = read_table(folder, COLOUR_FILE, ["name", "value"], ["name", "value"])
    unique(rows, "name", "the colour")
    unique(rows, "value", "the value")
    previous = None
    for row in rows:
        row.matching("value", r"#[0-9A-F]{6}", "#RRGGBB with upper-case digits")
        # The colour picker lists the rows as they stand: alphabetical, case aside.
        if previous is not None and row["name"].upper() < previous.upper():
            raise row.error("%s is out of alphabetical order (after %s)" % (row["name"], previous))
        previous = row["name"]
    return [(row["name"], row["value"]) for row in rows]


# ---------------------------------------------------------------- C++ output

def c_string(text):
    out = ['"']
    for byte in text.encode("utf-8"):
        ch = chr(byte)
        if ch == '"' or ch == "\\":
            out.append("\\" + ch)
        elif 32 <= byte < 127:
            out.append(ch)
        else:
            out.append("\\%03o" % byte)  # octal escapes never swallow the next character
    out.append('"')
    return "".join(out)


def header(sources, includer):
    names = [s[:-len(".tsv")] for s in sources]
    files = "{%s}.tsv" % ",".join(names) if len(names) > 1 else names[0] + ".tsv"
    return ("// Generated by tools/gen_vocabulary.py from src/resources/vocabulary/%s; do not edit.\n"
            "// Included once, by %s.\n\n" % (files, includer))


def vocabulary_text(voc):
    out = [header(VOCABULARY_FILES, "src/foundation/u_Const.cpp")]

    out.append("const TKeyword Keywords[] = {\n")
    for name, mandatory, params in voc["keywords"]:
        out.append("    {%s, %d, {%s}},\n" % (c_string(name), mandatory, ", ".join(map(str, params))))
    out.append("};\n\n")

    out.append("const TKeyword_flags KeywordFlags[] = {\n")
    for name, _mand, _params in voc["keywords"]:
        slot, code, help_text = voc["flags"].get(name, (0, 0, ""))
        out.append("    {%s, %d, %d, %s},\n" % (c_string(name), slot, code, c_string(help_text)))
    out.append("};\n\n")

    out.append("const TParaDefault ParaDefaults[] = {\n")
    for code, count, numeric, defaults, descr, file_use in voc["paras"]:
        out.append("    {%d, %d, %d, {%s}, %s, %d},\n" % (code, count, numeric,
                                                          ", ".join(c_string(d) for d in defaults),
                                                          c_string(descr), file_use))
    out.append("};\n\n")

    out.append("const TFunction Functions[] = {\n")
    for name, syntax, parameter, file_use, written_parameter, written in voc["functions"]:
        out.append("    {%s, %s, %d, %d, %d, %d},\n" % (c_string(name), c_string(syntax), parameter, file_use,
                                                         written_parameter, written))
    out.append("};\n\n")

    # The file uses are numbered as the C++ enum numbers them.
    for number, use in enumerate(FILE_USES):
        out.append("static_assert(FILE_USE_%s == %d);\n" % ((use or "none").upper(), number))
    out.append("\n")

    out.append("const TVisualTools VisualTools[] = {\n")
    for cap, kw, kind, data, geo, rng, img, dcap in voc["tools"]:
        out.append("    {%s, %s, %d, %d, %d, %d, %d, %s},\n" % (c_string(cap), c_string(kw), kind, data,
                                                               geo, rng, img, c_string(dcap)))
    out.append("};\n\n")

    out.append("const TFrameInfo FrameInfos[] = {\n")
    for code, group in voc["frames"]:
        out.append("    {%s, %d},\n" % (c_string(code), group))
    out.append("};\n")

    for name, items in voc["lists"].items():
        out.append("\nconst char* const %s[] = {\n" % name)
        for item in items:
            out.append("    %s,\n" % c_string(item))
        out.append("};\n")
    return "".join(out)


def flag_letters_text(voc):
    out = [header(["flags.tsv"], "src/foundation/u_Function_Validators.cpp")]
    out.append("const TFlagLetters kFlagLetters[] = {\n")
    for name, which, accepted, listed, bar in voc["flag_sets"]:
        out.append("    {%s, %d, %s, %s, %s},\n" % (c_string(name), which, c_string(accepted), c_string(listed),
                                                   "true" if bar else "false"))
    out.append("};\n")
    return "".join(out)


def colours_text(colours):
    out = [header([COLOUR_FILE], "src/foundation/u_NamedColors.cpp")]
    out.append("const TDefaultColor NamedColors[] = {\n")
    for name, value in colours:
        out.append("    {%s, %s},\n" % (c_string(name), c_string(value)))
    out.append("};\n")
    return "".join(out)


def write(path, text):
    """Through a temporary file, so that a stopped run leaves no half file."""
    temp = path + ".tmp"
    with open(temp, "w", encoding="ascii", newline="\n") as f:
        f.write(text)
    os.replace(temp, path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--source", default=SOURCE_DIR, help="folder of the vocabulary tables")
    ap.add_argument("--out", required=True, help="folder the three .inc files are written to")
    args = ap.parse_args()
    try:
        vocabulary = read_vocabulary(args.source)
        texts = {"vocabulary_tables.inc": vocabulary_text(vocabulary), "flag_letters.inc": flag_letters_text(vocabulary),
                 "named_colors.inc": colours_text(read_colours(args.source))}
    except SourceError as e:
        sys.exit("gen_vocabulary: %s" % e)
    os.makedirs(args.out, exist_ok=True)
    for name, text in texts.items():
        write(os.path.join(args.out, name), text)


if __name__ == "__main__":
    main()
