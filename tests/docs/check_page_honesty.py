#!/usr/bin/env python3
"""Keeps the help pages honest.

  check_page_honesty.py --pages docs/help --src src [--plyvane BIN --work DIR]

Messages: every message a page quotes (the code spans that open the items of
its "## Messages" section, and any text in double quotes or code with a
"<...>" part) must be one the program can give: its fixed parts, between the
"<...>" and "..." placeholders, are found among the texts of the program's
sources (a part may join several texts around a keyword or a list of
accepted words, as the flag and choice errors are built).

Defaults (with --plyvane): for every drawn example and every line of the
page's own directive in it, a numeric or colour default that the parameter
table states is checked at the line's end: the line with the default written
out and the line without it must draw the same card. A third drawing with
another value tells whether the default can be seen at all there.

Accepted values (with --plyvane): where the parameter table lists the
accepted values as words (`TOP`, `CENTER`, `BOTTOM`), each word written in
place of that parameter in a line of the page's own directive in an example
must be taken without an error on that line naming it, while a word outside
the list is refused there (a parameter that takes any word is not checked).

Prints the figures and each fault; the exit status is 1 when there is one.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import help_manual  # noqa: E402

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
LITERALS = re.compile(r'"(?:[^"\\\n]|\\.)*"(?:\s*"(?:[^"\\\n]|\\.)*")*')
PLACEHOLDER = re.compile(r"[A-Z][A-Z0-9]*\(\.\.\.\)|\.\.\.|…")
# A part of a message that a check fills in: a keyword, a list of accepted
# words or letters ("ON/OFF", "H/V/A"), a number.
FILLED = re.compile(r"[^\s/<>]+(?:/[^\s/<>]+)+|[A-Z][A-Z0-9_]*|\d+|<[a-z ]+>")
# A directive's or function's syntax, as the wrong-directive and wrong-function
# errors quote it.
SYNTAX = re.compile(r"[A-Z][A-Z0-9]*(?:\([^<>]*\)|=[^<>]*)")
MIN_PIECE = 3
MIN_JOINED = 5


def program_texts(src):
    """The texts of the program's sources in a folder, each between NUL
    characters (C++ literals written next to each other count as one)."""
    texts = []
    for root, _, files in os.walk(src):
        for name in files:
            if name.endswith((".cpp", ".h", ".inc")):
                with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                    for m in LITERALS.finditer(f.read()):
                        text = "".join(p.group(1) for p in LITERAL.finditer(m.group(0)))
                        texts.append(text.replace('\\"', '"').replace("\\\\", "\\"))
    return "\x00" + "\x00".join(texts) + "\x00"


def covered(piece, corpus):
    """True when the piece is a text of the program, or texts of the program
    joined by filled-in words (a keyword, an accepted list, a syntax, a
    number), or one text's end followed by another's start, as messages are
    built."""
    if not piece.strip():
        return True
    n = len(piece)
    # States: (position, after: 0 the start or a filled-in word, 1 the end of
    # a text, 2 a part of a text that goes on).
    todo, seen = [(0, 0)], set()
    while todo:
        i, after = todo.pop()
        if (i, after) in seen:
            continue
        seen.add((i, after))
        if i == n:
            return True
        for m in (FILLED.match(piece, i), SYNTAX.match(piece, i)):
            if m:
                for k in range(i + 1, m.end() + 1):  # a shorter word, as "TOKEN" of "TOKEN flags"
                    todo.append((k, 0))
        if after == 2:
            continue
        lead = "\x00" if after == 1 else ""
        j = i
        while j < n and lead + piece[i:j + 1] in corpus:
            j += 1
        for k in range(j, i, -1):
            # A part joined to an earlier text must be long enough to tell.
            ends = lead + piece[i:k] + "\x00" in corpus
            whole = after == 0 and ends and "\x00" + piece[i:k] in corpus
            if k - i >= (MIN_JOINED if after == 1 else MIN_PIECE) or (k == n and after == 0) or (whole and k - i >= 2):
                todo.append((k, 1 if ends else 2))
    return False


def page_messages(text):
    """The messages a page quotes."""
    found = []
    in_messages = False
    fence = False
    for line in text.split("\n"):
        if line.startswith("```"):
            fence = not fence
            continue
        if fence:
            continue
        if line.startswith("## "):
            in_messages = line.strip() == "## Messages"
            continue
        if in_messages and line.startswith("- "):
            head = line[2:].split("`:", 1)[0] + "`" if "`:" in line else line[2:]
            found.extend(re.findall(r"`([^`]+)`", head))
            found.extend(re.findall(r'"([^"]+)"', head))
        if line.startswith("|"):
            continue
        for quoted in re.findall(r'"([^"]*<\.\.\.>[^"]*)"', line) + re.findall(r"`([^`]*<\.\.\.>[^`]*)`", line):
            found.append(quoted)
    seen, out = set(), []
    for m in found:
        if m not in seen and re.search(r"[A-Za-z]{3}", m):
            seen.add(m)
            out.append(m)
    return out


def check_messages(pages, corpus):
    faults, count = [], 0
    for name, text in pages.items():
        for message in page_messages(text):
            count += 1
            pieces = PLACEHOLDER.split(message)
            bad = [p for p in pieces if not covered(p, corpus)]
            if bad:
                faults.append("%s: the page quotes \"%s\", which the program never gives (\"%s\" is none of its texts)"
                              % (name, message, bad[0]))
    return count, faults


# ---------------------------------------------------------------------------
# Defaults

NUMBER = re.compile(r"^-?\d+(\.\d+)?%?$")
# A message about a script line starts with its number.
REFUSED = re.compile(r"^(?:.*?:)?\d+: ")
RANDOM = re.compile(r"^\s*(DICE|SEED)\s*=|RANDOM", re.M | re.I)
COLOUR = re.compile(r"^#[0-9A-Fa-f]{6}$")


def table_rows(text):
    """The cells of the parameter table's rows (row i is parameter i)."""
    rows, in_params = [], False
    for line in text.split("\n"):
        if line.startswith("## "):
            in_params = line.strip() == "## Parameters"
            continue
        if in_params and line.startswith("|") and not line.startswith("|---") and "| Parameter |" not in line:
            cells = [c.strip() for c in re.split(r"(?<!\\)\|", line.strip())[1:-1]]
            if len(cells) >= 4:
                rows.append(cells)
    return rows


def table_defaults(text):
    """[(position, name, default)] of the numeric and colour defaults of the
    parameter table."""
    out = []
    for i, cells in enumerate(table_rows(text)):
        default = cells[3].strip().strip("`")
        # A parameter given only together with another is not left out alone.
        if "together" in cells[1]:
            continue
        if NUMBER.match(default) or COLOUR.match(default):
            out.append((i + 1, cells[0], default))
    return out


def split_params(text):
    """A directive's parameters split at the commas outside quotes and brackets."""
    out, depth, quote, cur = [], 0, False, ""
    for ch in text:
        if ch == '"':
            quote = not quote
        elif not quote and ch in "([{":
            depth += 1
        elif not quote and ch in ")]}":
            depth -= 1
        if ch == "," and depth == 0 and not quote:
            out.append(cur)
            cur = ""
        else:
            cur += ch
    out.append(cur)
    return out


def other_value(default):
    if default.startswith("#"):
        return "#" + "".join("%X" % (15 - int(c, 16)) for c in default[1:])
    percent = default.endswith("%")
    number = float(default.rstrip("%"))
    changed = number * 2 + 3 if number >= 0 else number * 2
    text = ("%g" % changed)
    return text + ("%" if percent else "")


def directive_lines(pages, table):
    """(page, example, lines, line index, directive, parameters, rows) for
    every line of a page's own directive in its examples, on the pages whose
    parameter table gives rows (table(text))."""
    for name, text in pages.items():
        rows = table(text)
        if not rows:
            continue
        parsed = help_manual.parse_page(text)
        keyword = parsed["title"].upper()
        for ex in parsed["examples"]:
            lines = ex["code"].split("\n")
            for li, line in enumerate(lines):
                key, eq, rest = line.partition("=")
                if eq and key.strip().upper() == keyword:
                    yield name, ex, lines, li, key, split_params(rest), rows


def with_params(lines, li, key, params):
    """The example's script with line li written with these parameters."""
    return "\n".join(lines[:li] + [key + "=" + ",".join(params)] + lines[li + 1:])


def default_variants(pages):
    """[(page, position, default, script texts with, without, other)]."""
    out = []
    for name, ex, lines, li, key, params, defaults in directive_lines(pages, table_defaults):
        # Dice and fresh seeds draw another card on every run.
        if not ex["picture"] or RANDOM.search(ex["code"]):
            continue
        for position, pname, default in defaults:
            if position == len(params) and params[-1].strip():
                without = params[:-1]
            elif position == len(params) + 1:
                without = params
            else:
                continue
            before = without[:position - 1]
            out.append((name, ex["number"], position, pname, default, with_params(lines, li, key, before + [default]),
                        with_params(lines, li, key, without),
                        with_params(lines, li, key, before + [other_value(default)])))
    return out


# Accepted values

# A cell that lists words and nothing else: `ON`, `OFF` (or "`A` or `B`").
WORD = re.compile(r"`([A-Za-z][A-Za-z0-9_]*)`")
ONLY_WORDS = re.compile(r"^(?:`[A-Za-z][A-Za-z0-9_]*`|\s|,|\bor\b)+$")
ERROR_LINE = re.compile(r":(\d+): error: ")
# A word no parameter takes: refused wherever the list is really checked.
NO_WORD = "QZXWORD"


def table_accepted(text):
    """[(position, name, [words])] of the parameters whose accepted values
    the table gives as a list of words."""
    out = []
    for i, cells in enumerate(table_rows(text)):
        if len(cells) >= 5 and ONLY_WORDS.match(cells[4]) and len(WORD.findall(cells[4])) >= 2:
            out.append((i + 1, cells[0], WORD.findall(cells[4])))
    return out


def accepted_variants(pages):
    """[(page, example, position, name, word, line number, script text)], the
    word NO_WORD last for each parameter of each line."""
    out = []
    for name, ex, lines, li, key, params, accepted in directive_lines(pages, table_accepted):
        for position, pname, words in accepted:
            if position > len(params):
                continue
            for word in words + [NO_WORD]:
                code = with_params(lines, li, key, params[:position - 1] + [word] + params[position:])
                out.append((name, ex["number"], position, pname, word, li + 1, code))
    return out


def place_scripts(folder, media_dir, named):
    """Each (stem, script text) in a folder of its own below folder, with the
    pages' media/ beside; the scripts' paths in order."""
    help_manual.fresh_dir(folder)
    media = os.path.join(folder, "media")
    shutil.copytree(media_dir, media) if os.path.isdir(media_dir) else os.makedirs(media)
    return [help_manual.place_script(os.path.join(folder, stem), stem, code, media) for stem, code in named]


def check_accepted(pages, plyvane, work, media_dir):
    variants = accepted_variants(pages)
    scripts = place_scripts(os.path.join(work, "accepted"), media_dir,
                            [("%s_%d_%d_%d" % (v[0], v[1], v[2], i), v[6]) for i, v in enumerate(variants)])
    # Validation decides; a card of the smallest size is built after it.
    _, logs = help_manual.run_list(plyvane, work, scripts, ["/EXEC", "/RANGE=1", "/DPI=20"]) if scripts else ([], {})

    def refused(i):
        # An error of the line that names the word; a value taken may still
        # want other parameters or other data (CUSTOM wants a picture), which
        # another message asks for.
        line, word = variants[i][5], variants[i][4]
        named = re.compile(r"\b%s\b" % re.escape(word))
        return any(m and int(m.group(1)) == line and named.search(text[m.end():])
                   for m, text in ((ERROR_LINE.search(t), t) for t in logs.get(scripts[i], [])))

    faults, checked = [], 0
    groups = {}
    for i, v in enumerate(variants):
        groups.setdefault((v[0], v[1], v[2], v[5]), []).append(i)
    for (name, number, position, _), members in groups.items():
        *listed, bogus = members
        if not refused(bogus):
            continue  # the parameter takes any word here: the list cannot be probed
        checked += len(listed)
        for i in listed:
            if refused(i):
                faults.append("%s example %d: the table accepts %s for \"%s\", but the program refuses it"
                              % (name, number, variants[i][4], variants[i][3]))
    return checked, faults


def check_defaults(pages, plyvane, work, media_dir):
    variants = default_variants(pages)
    scripts = place_scripts(os.path.join(work, "defaults"), media_dir,
                            [("%s_%d_%d_%s_%d" % (name, number, position, kind, i), code)
                             for i, (name, number, position, _, _, *texts) in enumerate(variants)
                             for kind, code in zip(("with", "without", "other"), texts)])
    # Small pictures are enough to tell two drawings apart, and cheap.
    failed, logs = help_manual.run_list(plyvane, work, scripts, ["/CREATEPNG", "/RANGE=1", "/DPI=40"]) \
        if scripts else ([], {})

    def read(script):
        # A drawing whose line was refused (a parameter that comes in a group
        # with others, a count the directive does not take) tells nothing.
        if script in failed or any(REFUSED.match(line) for line in logs.get(script, [])):
            return None
        path = help_manual.first_card_picture(script)
        if not path:
            return None
        with open(path, "rb") as f:
            return f.read()

    faults, checked, seen = [], 0, 0
    for i, (name, number, position, pname, default, *_) in enumerate(variants):
        with_, without, other = (read(scripts[3 * i + k]) for k in range(3))
        if with_ is None or without is None:
            continue
        checked += 1
        if with_ != without:
            faults.append("%s example %d: the table gives \"%s\" the default %s, but writing it out draws "
                          "another card than leaving it out" % (name, number, pname, default))
        elif other is not None and other != without:
            seen += 1
    return checked, seen, faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--pages", required=True)
    # The sources, and the build's generated sources (the vocabulary's texts).
    parser.add_argument("--src", required=True, action="append")
    parser.add_argument("--plyvane")
    parser.add_argument("--work")
    args = parser.parse_args()
    pages = {n: t for n, t in help_manual.read_pages(os.path.abspath(args.pages)).items()}
    corpus = "".join(program_texts(src) for src in args.src)
    count, faults = check_messages(pages, corpus)
    print("messages quoted by the pages and checked: %d" % count)
    if args.plyvane:
        work = os.path.abspath(args.work)
        os.makedirs(work, exist_ok=True)
        checked, seen, more = check_defaults(pages, args.plyvane, work, os.path.join(os.path.abspath(args.pages), "media"))
        print("defaults checked by drawing: %d (%d of them visible in the example)" % (checked, seen))
        faults += more
        checked, more = check_accepted(pages, args.plyvane, work, os.path.join(os.path.abspath(args.pages), "media"))
        print("accepted values checked by validation: %d" % checked)
        faults += more
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
