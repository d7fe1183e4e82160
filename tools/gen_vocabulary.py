#!/usr/bin/env python3
"""Writes the script vocabulary and the named colours as C++ initialiser data.

The vocabulary (directives, parameter definitions, flag help, functions,
visual-editor tools, frame codes and the small string arrays) is read from
the markdown document that describes it, table by table, and written to
src/resources/vocabulary_tables.inc. Nothing is typed by hand: every text is
copied as it stands in the document, with "\\|" read as "|" and "\\xNN" read
as the Windows-1252 character NN.

The named colour table takes its names (and the few values the document
gives) from the same document. The other values come from public colour name
lists shipped by two npm packages:

  npm pack color-name-lists   -> package/dist/colorlists.json
  npm pack color-name-list    -> package/src/colornames.csv

The first holds the colour list of the English Wikipedia ("List of colors"),
the main source; the second, a large community list, serves names that the
first lacks. A name found in neither is given a colour derived from its base
colour (the name before the parenthesis) by the words of its qualifier
(Dark, Light, Pale, Deep, Pastel, Vivid...). Every value is then made unique
by the smallest step away from the values already taken.

Usage:
  tools/gen_vocabulary.py --tables DOC.md [--out src/resources]
      [--colour-lists colorlists.json --colour-names colornames.csv]

Without the two colour options only the vocabulary is written.
"""

import argparse
import colorsys
import csv
import json
import os
import re
import sys
import unicodedata

KEYWORD_SLOTS = 18


def fail(msg):
    sys.exit("gen_vocabulary: " + msg)


# ---------------------------------------------------------------- markdown

def unescape(text):
    text = text.replace("\\|", "|")
    return re.sub(r"\\x([0-9A-Fa-f]{2})",
                  lambda m: bytes([int(m.group(1), 16)]).decode("cp1252"), text)


def split_row(line):
    """Cells of a markdown table row; "\\|" does not split."""
    body = line.strip()
    if not (body.startswith("|") and body.endswith("|")):
        return None
    cells = re.split(r"(?<!\\)\|", body[1:-1])
    return [unescape(c.strip()) for c in cells]


def table_after(lines, header):
    """Rows of the table whose header row starts with the given cells."""
    for i, line in enumerate(lines):
        cells = split_row(line)
        if cells and cells[:len(header)] == header:
            rows = []
            for row_line in lines[i + 2:]:
                row = split_row(row_line)
                if row is None:
                    break
                rows.append(row)
            return rows
    fail("table not found: " + " | ".join(header))


def strip_ticks(text):
    return text[1:-1] if len(text) >= 2 and text[0] == "`" and text[-1] == "`" else text


def empty_marker(text):
    return "" if text == "(empty)" else text


def quoted_items(text):
    return [unescape(m) for m in re.findall(r'"([^"]*)"', text)]


def bullet_after(lines, prefix):
    for line in lines:
        if line.startswith("- " + prefix):
            return line
    fail("list not found: " + prefix)


# ---------------------------------------------------------------- vocabulary

def read_vocabulary(lines):
    voc = {}

    keywords = []
    for row in table_after(lines, ["row", "keyword", "required slots", "parameter codes by slot"]):
        num, name, mandatory, codes = int(row[0]), strip_ticks(row[1]), int(row[2]), row[3]
        if num != len(keywords) + 1:
            fail("directive rows out of order at %d" % num)
        params = [] if codes == "(none)" else [int(c) for c in codes.split(",")]
        if len(params) > KEYWORD_SLOTS:
            fail("too many slots in " + name)
        keywords.append((name, mandatory, params))
    voc["keywords"] = keywords

    paras = []
    for row in table_after(lines, ["code", "count", "numeric", "defaults", "description"]):
        code, count, numeric, defaults, descr = int(row[0]), int(row[1]), int(row[2]), row[3], row[4]
        if code != len(paras):
            fail("parameter definitions out of order at %d" % code)
        # Several covered parameters list their defaults separated by " ; ";
        # a lone ";" is the default of a one-parameter definition.
        values = defaults.split(" ; ") if count > 1 and defaults else ([defaults] if defaults else [])
        values = [empty_marker(v) for v in values]
        values += [""] * (4 - len(values))
        paras.append((code, count, numeric, values[:4], descr))
    voc["paras"] = paras

    flags = {}
    for row in table_after(lines, ["row", "keyword", "flag slot", "code", "flag letters and meanings"]):
        flags[int(row[0])] = (strip_ticks(row[1]), int(row[2]), int(row[3]), row[4])
    voc["flags"] = flags

    functions = []
    for row in table_after(lines, ["row", "name", "syntax text"]):
        if int(row[0]) != len(functions) + 1:
            fail("function rows out of order at " + row[0])
        functions.append((strip_ticks(row[1]), row[2]))
    voc["functions"] = functions

    tools = []
    for row in table_after(lines, ["row", "caption", "keyword", "object kind"]):
        if int(row[0]) != len(tools):
            fail("tool rows out of order at " + row[0])
        tools.append((empty_marker(row[1]), strip_ticks(row[2]), int(row[3]), int(row[4]),
                      int(row[5]), int(row[6]), int(row[7]), empty_marker(row[8])))
    voc["tools"] = tools

    frames = {}
    for row in table_after(lines, ["group", "codes in row order (row numbers)"]):
        group = int(row[0])
        for code, num in re.findall(r"([A-Z]+) \((\d+)\)", row[1]):
            if int(num) in frames:
                fail("frame row %s twice" % num)
            frames[int(num)] = (code, group)
    if sorted(frames) != list(range(len(frames))):
        fail("frame rows have gaps")
    voc["frames"] = [frames[i] for i in range(len(frames))]

    arrays = {}
    arrays["HtmlStyleTags"] = quoted_items(bullet_after(lines, "HTML style tags ("))
    arrays["LabelFunctionNames"] = quoted_items(bullet_after(lines, "Label-function names ("))
    pairs = re.findall(r'"(#[0-9A-F]{6})" with "(#[0-9A-F]{6})"', bullet_after(lines, "Colour pairs ("))
    arrays["ColorPairs"] = [c for pair in pairs for c in pair]
    arrays["StructureKeywords"] = quoted_items(bullet_after(lines, "Structure keywords ("))
    arrays["BlockOpeners"] = quoted_items(bullet_after(lines, "Block openers ("))
    arrays["BlockMiddles"] = quoted_items(bullet_after(lines, "Block middles ("))
    arrays["BlockClosers"] = quoted_items(bullet_after(lines, "Block closers ("))
    start = lines.index(bullet_after(lines, "Build hints ("))
    hints = []
    for line in lines[start + 1:]:
        m = re.match(r"^(\d+)\. \"(.*)\"$", line)
        if m:
            if int(m.group(1)) != len(hints) + 1:
                fail("build hints out of order")
            hints.append(unescape(m.group(2)))
        elif hints and line.strip() and not line.startswith(" "):
            break
    arrays["BuildHints"] = hints
    voc["arrays"] = arrays
    return voc


def check_vocabulary(voc):
    counts = {"keywords": 190, "paras": 388, "functions": 81, "tools": 41, "frames": 46}
    for key, want in counts.items():
        if len(voc[key]) != want:
            fail("%s: %d rows, expected %d" % (key, len(voc[key]), want))
    array_sizes = {"HtmlStyleTags": 12, "LabelFunctionNames": 60, "ColorPairs": 56,
                   "StructureKeywords": 15, "BlockOpeners": 10, "BlockMiddles": 3,
                   "BlockClosers": 10, "BuildHints": 20}
    for key, want in array_sizes.items():
        if len(voc["arrays"][key]) != want:
            fail("%s: %d items, expected %d" % (key, len(voc["arrays"][key]), want))
    if len(voc["flags"]) != 52:
        fail("%d directives with flags, expected 52" % len(voc["flags"]))
    for num, (name, slot, code, _help) in voc["flags"].items():
        kname, _mand, params = voc["keywords"][num - 1]
        if kname != name:
            fail("flag row %d names %s, directive row is %s" % (num, name, kname))
        if slot < 1 or slot > len(params) or params[slot - 1] != code:
            fail("flag slot of %s does not hold code %d" % (name, code))
    # Name lookups compare directive and function names as plain ASCII.
    for name in [k[0] for k in voc["keywords"]] + [f[0] for f in voc["functions"]]:
        if not re.fullmatch(r"[A-Z0-9]+", name):
            fail("name is not upper-case ASCII: " + name)
    for name, _mand, params in voc["keywords"]:
        for code in params:
            if not 0 < code < len(voc["paras"]):
                fail("%s uses undefined parameter code %d" % (name, code))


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


HEADER = ("// Generated by tools/gen_vocabulary.py from the vocabulary tables; do not edit.\n"
          "// Included once, by %s.\n\n")


def write_vocabulary(voc, path):
    out = [HEADER % "src/foundation/u_Const.cpp"]

    out.append("const TKeyword Keywords[] = {\n")
    for name, mandatory, params in voc["keywords"]:
        out.append("    {%s, %d, {%s}},\n" % (c_string(name), mandatory, ", ".join(map(str, params))))
    out.append("};\n\n")

    out.append("const TKeyword_flags KeywordFlags[] = {\n")
    for num, (name, _mand, _params) in enumerate(voc["keywords"], start=1):
        _n, slot, code, help_text = voc["flags"].get(num, (name, 0, 0, ""))
        out.append("    {%s, %d, %d, %s},\n" % (c_string(name), slot, code, c_string(help_text)))
    out.append("};\n\n")

    out.append("const TParaDefault ParaDefaults[] = {\n")
    for code, count, numeric, defaults, descr in voc["paras"]:
        out.append("    {%d, %d, %d, {%s}, %s},\n" % (code, count, numeric,
                                                      ", ".join(c_string(d) for d in defaults),
                                                      c_string(descr)))
    out.append("};\n\n")

    out.append("const TFunction Functions[] = {\n")
    for name, syntax in voc["functions"]:
        out.append("    {%s, %s},\n" % (c_string(name), c_string(syntax)))
    out.append("};\n\n")

    out.append("const TVisualTools VisualTools[] = {\n")
    for cap, kw, kind, data, geo, rng, img, dcap in voc["tools"]:
        out.append("    {%s, %s, %d, %d, %d, %d, %d, %s},\n" % (c_string(cap), c_string(kw), kind, data,
                                                               geo, rng, img, c_string(dcap)))
    out.append("};\n\n")

    out.append("const TFrameInfo FrameInfos[] = {\n")
    for code, group in voc["frames"]:
        out.append("    {%s, %d},\n" % (c_string(code), group))
    out.append("};\n")

    for name, items in voc["arrays"].items():
        out.append("\nconst char* const %s[] = {\n" % name)
        for item in items:
            out.append("    %s,\n" % c_string(item))
        out.append("};\n")

    write_if_changed(path, "".join(out))


def write_if_changed(path, text):
    old = None
    if os.path.exists(path):
        with open(path, encoding="ascii") as f:
            old = f.read()
    if old != text:
        with open(path, "w", encoding="ascii", newline="\n") as f:
            f.write(text)
        print("wrote " + os.path.normpath(path))
    else:
        print("unchanged " + os.path.normpath(path))


# ---------------------------------------------------------------- named colours

def read_colour_names(lines, text):
    start = text.index("The names of all rows, in table order:")
    names = []
    for line in text[start:].splitlines()[1:]:
        if line.startswith("- "):
            names += [n.strip() for n in line[2:].rstrip(".").split(", ")]
        elif names and line.strip():
            break
    given = {}
    for row in table_after(lines, ["index", "name", "value"]):
        index, name, value = int(row[0]), row[1], row[2]
        if names[index] != name:
            fail("colour row %d is %s, the list says %s" % (index, name, names[index]))
        given[name] = value
    further = next(l for l in lines if l.startswith("Further values:"))
    for name, value in re.findall(r"([^:,]+?) (#[0-9A-F]{6})", further[len("Further values:"):]):
        name = name.strip()
        if name not in names:
            fail("further value for unknown colour " + name)
        given[name] = value
    return names, given


def words(name):
    """The words of a colour name, order and case aside: "Blue (Alice)" and
    "Alice Blue" both give {alice, blue}."""
    name = unicodedata.normalize("NFKD", name)
    name = "".join(c for c in name if not unicodedata.combining(c)).lower()
    name = name.replace("\u2019", "'").replace("'s ", " ").replace("'", "").replace("our", "or")
    found = [w for w in re.split(r"[^a-z0-9]+", name) if w]
    return frozenset("gray" if w == "grey" else w for w in found)


def joined(name):
    """The letters of a name run together: "Bubble Gum" and "Bubblegum" agree."""
    name = unicodedata.normalize("NFKD", name).lower().replace("our", "or")
    return "".join(c for c in name if "a" <= c <= "z" or "0" <= c <= "9")


def split_name(name):
    m = re.match(r"^(.*?) \((.*)\)$", name)
    return (m.group(1), m.group(2)) if m else (name, "")


class ColourSources:
    def __init__(self, lists_path, names_path):
        with open(lists_path, encoding="utf-8") as f:
            lists = json.load(f)["lists"]
        with open(names_path, encoding="utf-8") as f:
            big = [{"name": r["name"], "hex": r["hex"]} for r in csv.DictReader(f)]
        self.sources = [("wikipedia", lists["wikipedia"]), ("css", lists["windows"]),
                        ("colornames", big), ("xkcd", lists["xkcd"])]
        self.index = [(src, [(words(r["name"]), r["hex"].upper()) for r in rows])
                      for src, rows in self.sources]
        self.joined = [(src, [(joined(r["name"]), r["hex"].upper()) for r in rows])
                       for src, rows in self.sources]

    def exact(self, name):
        ws, letters = words(name), joined(name)
        for src, rows in self.index:
            for w, value in rows:
                if w == ws:
                    return src, value
        for src, rows in self.joined:
            for j, value in rows:
                if j == letters:
                    return src, value
        return None

    def wider(self, ws):
        # "Davy" is listed as "Davy's Grey": one extra word at most.
        for src, rows in self.index[:3]:
            best = None
            for w, value in rows:
                if ws < w and len(w - ws) == 1 and (best is None or value < best):
                    best = value
            if best:
                return src + "~", best
        return None

    def narrower(self, ws, qualifier):
        # "Brown (Auburn)" is listed as "Auburn": the qualifier alone, or a
        # listed name made of some of the words that keeps every qualifier word.
        for src, rows in self.index[:3]:
            best = None
            for w, value in rows:
                if w < ws and qualifier <= w and (best is None or len(w) > len(best[0])):
                    best = (w, value)
            if best:
                return src + "<", best[1]
        return None


def hex_to_rgb(value):
    return tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))


def rgb_to_hex(rgb):
    return "#%02X%02X%02X" % tuple(max(0, min(255, int(round(c)))) for c in rgb)


MODIFIERS = {
    # word: (lightness factor toward 0 (<1) or toward 1 (>1), saturation factor)
    "dark": (0.7, 1.0), "deep": (0.75, 1.1), "medium": (0.9, 1.0),
    "light": (1.35, 0.9), "pale": (1.45, 0.7), "very": (1.15, 0.9),
    "pastel": (1.3, 0.55), "vivid": (1.0, 1.4), "bright": (1.1, 1.3),
    "brilliant": (1.1, 1.3), "electric": (1.05, 1.5), "fluorescent": (1.1, 1.5),
    "neon": (1.1, 1.5), "hot": (1.0, 1.3), "old": (0.9, 0.7), "dusty": (0.95, 0.6),
    "grayish": (1.0, 0.5),
}


def derive(base_rgb, qualifier):
    r, g, b = (c / 255.0 for c in base_rgb)
    h, l, s = colorsys.rgb_to_hls(r, g, b)
    for w in re.split(r"[^A-Za-z]+", qualifier.lower()):
        if w in MODIFIERS:
            lf, sf = MODIFIERS[w]
            l = l * lf if lf < 1 else 1 - (1 - l) / lf
            s = min(1.0, s * sf)
    return tuple(c * 255 for c in colorsys.hls_to_rgb(h, l, s))


def unique(value, taken):
    """The nearest free value: steps of one unit on one channel, then two..."""
    if value not in taken:
        return value
    rgb = hex_to_rgb(value)
    for step in range(1, 256):
        for channel in (2, 1, 0):
            for sign in (1, -1):
                c = list(rgb)
                c[channel] += sign * step
                if 0 <= c[channel] <= 255:
                    candidate = rgb_to_hex(c)
                    if candidate not in taken:
                        return candidate
    fail("no free value near " + value)


def build_colours(names, given, sources, report, explain=None):
    found = {}
    for name in names:
        if name in given:
            found[name] = ("given", given[name])
            continue
        ws = words(name)
        base, qualifier = split_name(name)
        hit = sources.exact(name) or sources.wider(ws)
        if not hit and qualifier:
            hit = sources.narrower(ws, words(qualifier))
        if hit:
            found[name] = hit
    # Names still open take their base colour, shifted by the qualifier.
    missing = []
    for name in names:
        if name in found:
            continue
        base, qualifier = split_name(name)
        base_hit = found.get(base) or sources.exact(base) or sources.wider(words(base))
        if not base_hit and not qualifier:
            # A fancy name of two words ("Snowy Powder"): the colour of one of
            # its words, an adjective read as its noun.
            for word in reversed(base.split()):
                base_hit = sources.exact(word) or (word.endswith("y") and sources.exact(word[:-1]))
                if base_hit:
                    break
        if not base_hit:
            missing.append(name)
            continue
        found[name] = ("derived", rgb_to_hex(derive(hex_to_rgb(base_hit[1]), qualifier)))

    if missing:
        fail("no colour for " + ", ".join(missing))
    if len(set(given.values())) != len(given):
        fail("the given colour values are not unique")
    # #000001 stays free: it is the example of a colour without a name.
    taken = set(given.values()) | {"#000001"}
    values = {}
    for name in names:
        src, value = found[name]
        if src != "given":
            value = unique(value, taken)
            taken.add(value)
        values[name] = value
        report[src.rstrip("~<")] = report.get(src.rstrip("~<"), 0) + 1
        if explain is not None:
            explain.append("%-12s %s %s" % (src, value, name))
    return values


def write_colours(names, values, path):
    out = [HEADER % "src/foundation/u_NamedColors.cpp"]
    out.append("const TDefaultColor NamedColors[] = {\n")
    for name in names:
        out.append("    {%s, %s},\n" % (c_string(name), c_string(values[name])))
    out.append("};\n")
    write_if_changed(path, "".join(out))


# ---------------------------------------------------------------- main

def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--tables", required=True, help="markdown document with the vocabulary tables")
    ap.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "src", "resources"))
    ap.add_argument("--colour-lists", help="colorlists.json of the color-name-lists package")
    ap.add_argument("--colour-names", help="colornames.csv of the color-name-list package")
    ap.add_argument("--explain", action="store_true", help="print where each colour value came from")
    args = ap.parse_args()

    with open(args.tables, encoding="utf-8") as f:
        text = f.read()
    lines = text.splitlines()

    voc = read_vocabulary(lines)
    check_vocabulary(voc)
    write_vocabulary(voc, os.path.join(args.out, "vocabulary_tables.inc"))

    if args.colour_lists and args.colour_names:
        names, given = read_colour_names(lines, text)
        if len(names) != len(set(names)):
            fail("colour names are not unique")
        if sorted(names, key=str.upper) != names:
            fail("colour names are not in order")
        report, explain = {}, []
        values = build_colours(names, given, ColourSources(args.colour_lists, args.colour_names), report,
                               explain)
        if args.explain:
            print("\n".join(explain))
        write_colours(names, values, os.path.join(args.out, "named_colors.inc"))
        print("%d named colours: %s" % (len(names), ", ".join("%s %d" % kv for kv in sorted(report.items()))))


if __name__ == "__main__":
    main()
