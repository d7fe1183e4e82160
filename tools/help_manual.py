#!/usr/bin/env python3
"""Builds what the help pages feed: the pictures of their examples and the
static HTML manual.

  help_manual.py pictures --pages docs/help --work BUILD/help --plyvane BIN
                          --rcc RCC --output BUILD/data/help-pictures.rcc
      Puts every example of every page (the fenced blocks whose info string
      is "plyvane" or "plyvane-nopicture") in a folder of its own below
      WORK/examples, with the shared files of the pages' media/ folder
      reachable as media/, draws card 1 of each "plyvane" example with one
      run of the program ("/LIST /CREATEPNG /RANGE=1") and packs the
      pictures, named PAGE_N.png (N counting the page's examples from 1),
      into a binary Qt resource file under ":/help-pictures/". An example
      that does not build gets no picture and is named on the terminal; it
      never fails the build (the tests do that).

  help_manual.py manual --pages docs/help --work BUILD/help --plyvane BIN
                        --guide docs/guide --examples examples
                        --style docs/manual.css --output BUILD/docs/manual
      Writes one HTML page per written help page, an index by family, the
      guide (each step's script drawn as a picture) and the gallery of the
      decks that examples/README.md lists, with each deck's first card.
      Markdown is converted with python3-markdown.

The page format is the one the help window reads (src/ui/u_HelpPages.cpp):
"# NAME", "Family: ...", a description, then "## " sections.
"""

import argparse
import html
import os
import re
import shutil
import subprocess
import sys

EXAMPLE_INFOS = ("plyvane", "plyvane-nopicture")
FAMILIES = [
    ("basics", "Language basics"),
    ("deck", "Deck and page setup"),
    ("shapes", "Shapes"),
    ("text", "Text"),
    ("images", "Images"),
    ("colour", "Colours, gradients and layers"),
    ("data", "Linked data"),
    ("labels", "Labels"),
    ("frames", "Frames"),
    ("control", "Blocks, conditions and macros"),
    ("output", "Output"),
    ("play-test", "Play-test"),
    ("editor", "The editor"),
]
# One run of the program draws every picture; it is not expected to take long,
# but a hung run must not hang the build.
RUN_TIMEOUT = 1800
# The page picture an example without a card picture gets ("_1" is its first page).
PAGE_PICTURE = "help_page_%d.png"
LIST_RESULT = re.compile(r"^<(.+)> (built|not built|not found)")
# What an example writes to the build log (a label function's result, LOG
# lines) is shown under its picture, in "PAGE_N.txt" beside "PAGE_N.png":
# the lines between these two, without the lines that time each directive
# and those that name the files written (with the build folder's path).
LOG_START = "Building deck..."
LOG_END = re.compile(r"^Deck built \(")
LOG_TIMING = re.compile(r"^\S+ \d+:\d\d:\d\d:\d+ \(\d+%\)$|^Saving (images\.\.\.|done)$|^\.\.\.<.*> saved\.$")
LOG_LINES = 12  # at most, with "..." after them


def parse_page(text):
    """The parts of a page the tools need: title, family and examples, each
    with the promises of the "Gives:" list after its block (the help
    window's parser, src/ui/u_HelpPages.cpp, reads them alike)."""
    page = {"title": "", "family": "", "examples": []}
    fence = None
    code = []
    gives = None  # after an example: "next", "head" ("Gives:" read) or "list"
    for line in text.split("\n"):
        line = line.rstrip("\r")
        if line.startswith("```"):
            gives = None
            if fence is None:
                fence = line[3:].strip()
                code = []
            else:
                if fence in EXAMPLE_INFOS:
                    page["examples"].append({
                        "number": len(page["examples"]) + 1,
                        "picture": fence == "plyvane",
                        "code": "\n".join(code),
                        "promises": []})
                    gives = "next"
                fence = None
            continue
        if fence is not None:
            code.append(line)
            continue
        if gives and line.strip():
            if gives == "next" and line.strip() == "Gives:":
                gives = "head"
                continue
            if gives != "next" and line.strip().startswith("- "):
                page["examples"][-1]["promises"].append(line.strip()[2:].strip())
                gives = "list"
                continue
            if gives == "list" and line.startswith(" "):
                page["examples"][-1]["promises"][-1] += " " + line.strip()
                continue
            gives = None
        if line.startswith("# ") and not page["title"]:
            page["title"] = line[2:].strip()
        elif line.startswith("Family:") and not page["family"]:
            page["family"] = line[7:].strip()
    return page


def read_pages(pages_dir):
    pages = {}
    for name in sorted(os.listdir(pages_dir)):
        if name.endswith(".md"):
            with open(os.path.join(pages_dir, name), encoding="utf-8") as f:
                pages[name[:-3]] = f.read()
    return pages


def fresh_dir(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)


def place_script(folder, name, code, media_dir):
    """Writes a script into a folder of its own, with media/ reachable."""
    os.makedirs(folder, exist_ok=True)
    if media_dir:
        os.symlink(os.path.relpath(media_dir, folder), os.path.join(folder, "media"))
    script = os.path.join(folder, name + ".voz")
    with open(script, "w", encoding="utf-8") as f:
        f.write(code + "\n")
    return script


def program_env(work):
    """The program runs without a display, with settings of its own."""
    env = dict(os.environ)
    config = os.path.join(work, "config")
    runtime = os.path.join(work, "runtime")
    os.makedirs(config, exist_ok=True)
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env.update({"QT_QPA_PLATFORM": "offscreen", "XDG_CONFIG_HOME": config, "XDG_RUNTIME_DIR": runtime,
                "ASAN_OPTIONS": "detect_leaks=0"})
    return env


def run_list(plyvane, work, scripts, switches):
    """Runs the scripts with "/LIST" and the switches; a list stops at a
    script that does not build, so the run goes on after it with the rest.
    Returns the scripts that did not build and the log lines of each."""
    failed, logs = [], {}
    rest = list(scripts)
    env = program_env(work)
    while rest:
        listing = os.path.join(work, "list.txt")
        with open(listing, "w", encoding="utf-8") as f:
            f.write("\n".join(rest) + "\n")
        try:
            run = subprocess.run([plyvane, listing, "/LIST"] + switches, env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, timeout=RUN_TIMEOUT, check=False)
            output = run.stdout.decode("utf-8", "replace").splitlines()
        except subprocess.TimeoutExpired:
            print("help_manual: the program did not finish within %d s" % RUN_TIMEOUT, file=sys.stderr)
            return failed + rest, logs
        lines, done = [], set()
        for line in output:
            m = LIST_RESULT.match(line)
            if m and m.group(1) in rest:
                logs[m.group(1)] = lines
                lines = []
                if m.group(2) == "built":
                    done.add(m.group(1))
                elif m.group(2) == "not built":
                    done.add(m.group(1))
                    failed.append(m.group(1))
            else:
                lines.append(line)
        taken = [s for s in rest if s in done]
        if not taken:  # the run ended before any script: nothing will change
            failed.extend(rest)
            break
        last = rest.index(taken[-1])
        rest = rest[last + 1:]
    return failed, logs


def build_log(lines):
    """The lines a build wrote to its log, as the example's reader sees them."""
    if LOG_START not in lines:
        return []
    out = []
    for line in lines[lines.index(LOG_START) + 1:]:
        if LOG_END.match(line):
            break
        if line.strip() and not LOG_TIMING.match(line):
            out.append(line.rstrip())
    return out[:LOG_LINES] + (["..."] if len(out) > LOG_LINES else [])


def first_card_picture(script):
    """The picture "/CREATEPNG /RANGE=1" wrote beside the script, or None."""
    folder, base = os.path.split(script)
    base = base[:-4]
    found = []
    for name in os.listdir(folder):
        m = re.fullmatch(re.escape(base) + r"_0*(\d+)\.png", name)
        if m:
            found.append((int(m.group(1)), name))
    return os.path.join(folder, min(found)[1]) if found else None


def draw(plyvane, work, scripts, logs_out=None):
    """Draws card 1 of every script; {script: picture path or None}. With
    logs_out, {script: build log lines} are added to it."""
    failed, logs = run_list(plyvane, work, scripts, ["/CREATEPNG", "/RANGE=1"])
    if logs_out is not None:
        logs_out.update({s: build_log(logs.get(s, [])) for s in scripts})
    pictures = {s: (None if s in failed else first_card_picture(s)) for s in scripts}
    missing = sorted(os.path.basename(s)[:-4] for s, p in pictures.items() if p is None)
    if missing:
        print("help_manual: no picture of %s" % ", ".join(missing), file=sys.stderr)
    return pictures


def page_examples(pages, work, media_dir):
    """Every example as a script of its own: [(page, example, script)]."""
    root = os.path.join(work, "examples")
    fresh_dir(root)
    media = os.path.join(root, "media")
    if os.path.isdir(media_dir):
        shutil.copytree(media_dir, media)
    else:
        os.makedirs(media)
    placed = []
    for name, text in pages.items():
        for ex in parse_page(text)["examples"]:
            stem = "%s_%d" % (name, ex["number"])
            placed.append((name, ex, place_script(os.path.join(root, stem), stem, ex["code"], media)))
    return placed


def page_picture(script, page=1):
    """A page picture the appended SAVEPAGES line wrote, or None."""
    path = os.path.join(os.path.dirname(script), PAGE_PICTURE % page)
    return path if os.path.isfile(path) else None


def draw_pages(plyvane, work, scripts, pages=None):
    """Draws a printed page of every script (the first, or the one `pages`
    names for it), with a SAVEPAGES line added to it; {script: picture path
    or None}."""
    pages = pages or {}
    for script in scripts:
        with open(script, "a", encoding="utf-8") as f:
            f.write("SAVEPAGES=%s\n" % PAGE_PICTURE.replace("_%d", ""))
    failed, _ = run_list(plyvane, work, scripts, ["/EXEC"])
    return {s: (None if s in failed else page_picture(s, pages.get(s, 1))) for s in scripts}


# Lines that place things on the page itself: their example's picture is the
# whole page. Another example's page is cut to the cards when they fill little
# of it, so that the picture shows them and not a white sheet.
PAGE_LEVEL = re.compile(r"^\s*(PAGE\w*|MARGINS|GAP|BORDER|HEADER|FOOTER|BOOKMARK|DUPLEX|FOLD|PRINT|COMPARE)\s*=",
                        re.M | re.I)
CUT_WHEN_BELOW = 0.3  # of the page's area
CUT_MARGIN = 12  # pixels of white kept around the cards


def cut_to_cards(picture):
    """Cuts a page picture to its cards with ImageMagick when they fill less
    than CUT_WHEN_BELOW of it; the page stays whole without the program."""
    convert = shutil.which("convert")
    if not convert:
        return
    try:
        run = subprocess.run([convert, picture, "-format", "%w %h %@", "info:"], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, timeout=60, check=True)
        m = re.fullmatch(r"(\d+) (\d+) (\d+)x(\d+)\+(\d+)\+(\d+)", run.stdout.decode().strip())
        if not m:
            return
        w, h, cw, ch, x, y = (int(g) for g in m.groups())
        if cw * ch >= CUT_WHEN_BELOW * w * h:
            return
        x0, y0 = max(0, x - CUT_MARGIN), max(0, y - CUT_MARGIN)
        box = "%dx%d+%d+%d" % (min(w, x + cw + CUT_MARGIN) - x0, min(h, y + ch + CUT_MARGIN) - y0, x0, y0)
        subprocess.run([convert, picture, "-crop", box, "+repage", picture], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60, check=True)
    except (subprocess.SubprocessError, OSError):
        pass


def command_pictures(args):
    pages = read_pages(args.pages)
    placed = page_examples(pages, args.work, os.path.join(args.pages, "media"))
    scripts = [script for _, ex, script in placed if ex["picture"]]
    logs = {}
    pictures = draw(args.plyvane, args.work, scripts, logs) if scripts else {}
    # An example that draws no card picture shows what its build wrote to the
    # log (a label function's result) or else the page its cards are printed
    # on (the page-level directives: PAGE, MARGINS, DUPLEX...).
    others = [script for _, ex, script in placed if not ex["picture"]]
    if others:
        _, other_logs = run_list(args.plyvane, args.work, others, ["/EXEC"])
        logs.update({s: build_log(other_logs.get(s, [])) for s in others})
        others = [s for s in others if not logs[s]]
    if others:
        pages_drawn = draw_pages(args.plyvane, args.work, others)
        pictures.update(pages_drawn)
        codes = {script: ex["code"] for _, ex, script in placed}
        for script, picture in pages_drawn.items():
            if picture and not PAGE_LEVEL.search(codes[script]):
                cut_to_cards(picture)
    folder = os.path.join(args.work, "pictures")
    fresh_dir(folder)
    names = []
    for name, ex, script in placed:
        if pictures.get(script):
            names.append("%s_%d.png" % (name, ex["number"]))
            shutil.copyfile(pictures[script], os.path.join(folder, names[-1]))
        if logs.get(script):
            names.append("%s_%d.txt" % (name, ex["number"]))
            write(os.path.join(folder, names[-1]), "\n".join(logs[script]) + "\n")
    qrc = os.path.join(args.work, "help-pictures.qrc")
    with open(qrc, "w", encoding="utf-8") as f:
        f.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n  <qresource prefix="/help-pictures">\n')
        for n in names:
            f.write('    <file alias="%s">pictures/%s</file>\n' % (n, n))
        f.write("  </qresource>\n</RCC>\n")
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    subprocess.run([args.rcc, "-binary", qrc, "-o", args.output], check=True)
    print("help_manual: %d pictures and build logs of %d examples" % (len(names), len(placed)))
    return 0


# ---------------------------------------------------------------------------
# The HTML manual

# The guide's pages, in the order of the navigation; a guide file that is not
# listed comes after them.
GUIDE_ORDER = ["getting-started", "printing", "recipes", "command-line"]
# Fence info of a guide step drawn as its first printed page.
# "plyvane-page:2" draws its second page.
PAGE_INFO = "plyvane-page"
BASICS_PAGE = "language"


def markdown_html(text, written):
    import markdown  # python3-markdown
    out = markdown.markdown(text, extensions=["tables", "fenced_code"], output_format="html")
    # In a table cell "\|" is a pipe, inside code spans too (as GitHub reads tables).
    out = re.sub(r"<(td|th)([^>]*)>(.*?)</\1>",
                 lambda m: "<%s%s>%s</%s>" % (m.group(1), m.group(2), m.group(3).replace("\\|", "|"), m.group(1)),
                 out, flags=re.S)
    # Links to pages: to their HTML page, or plain text while a page is not written.
    out = re.sub(r'<a href="([A-Za-z0-9_-]+)\.md">(.*?)</a>',
                 lambda m: ('<a href="%s.html">%s</a>' % (m.group(1), m.group(2)))
                 if m.group(1) in written else m.group(2), out)
    return out


def render_markdown(text, written, picture_of, basics_link=False, log_of=None):
    """A page's HTML: examples as code with their picture beside, the family
    line as a caption. picture_of(number) gives an example's picture URL (a
    card, or the printed page of an example that draws no card picture);
    log_of(number) the lines its build wrote to the log, shown under it.
    With basics_link, the parameter table says where its values are explained."""
    parts, prose, fence, code, number = [], [], None, [], 0

    def flush():
        if "".join(prose).strip():
            parts.append(markdown_html("\n".join(prose), written))
        prose.clear()

    for line in text.split("\n"):
        line = line.rstrip("\r")
        if line.startswith("```"):
            if fence is None:
                flush()
                fence, code = line[3:].strip(), []
                continue
            block = '<pre><code>%s</code></pre>' % html.escape("\n".join(code))
            if fence in EXAMPLE_INFOS or fence.startswith(PAGE_INFO):
                number += 1
                url = picture_of(number)
                what = "The first card of the example" if fence == "plyvane" else "A printed page of the example"
                img = '<img src="%s" alt="%s">' % (url, what) if url else ""
                log = log_of(number) if log_of else None
                if log:
                    img += '<div class="log"><p>The build log shows:</p><pre>%s</pre></div>' % html.escape(log)
                parts.append('<div class="example">%s%s</div>' % (block, img))
            else:
                parts.append(block)
            fence = None
            continue
        if fence is not None:
            code.append(line)
        elif line.startswith("Family:"):
            flush()
            family = line[7:].strip()
            parts.append('<p class="family">Family: <a href="index.html#%s">%s</a></p>'
                         % (html.escape(family), html.escape(family)))
        elif basics_link and line.strip() == "## Parameters":
            prose.append(line)
            prose.append("")
            prose.append('<p class="basics">How ranges, sequences, labels, expressions, units and colours are written: '
                         'see <a href="%s.html">Language basics</a>.</p>' % BASICS_PAGE)
            prose.append("")
        else:
            prose.append(line)
    flush()
    return "\n".join(parts)


def nav_html(guides):
    links = ['<a href="index.html">Index</a>', '<a href="%s.html">Language basics</a>' % BASICS_PAGE]
    links += ['<a href="%s.html">%s</a>' % (stem, html.escape(title)) for stem, title in guides]
    links.append('<a href="gallery.html">Gallery</a>')
    return ('<nav><span class="links">%s</span>'
            '<form class="search" action="index.html" role="search">'
            '<input type="search" name="q" placeholder="Search the manual" aria-label="Search the manual">'
            '</form></nav>\n') % " · ".join(links)


def html_page(title, body, nav, scripts=()):
    tags = "".join('<script src="%s"></script>\n' % s for s in scripts)
    return ('<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
            '<meta name="viewport" content="width=device-width, initial-scale=1">\n'
            '<meta name="color-scheme" content="light dark">\n'
            '<title>%s - Plyvane manual</title>\n<link rel="stylesheet" href="style.css">\n%s</head>\n'
            '<body>\n%s<main>\n%s\n</main>\n</body>\n</html>\n') % (html.escape(title), tags, nav, body)


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def gallery_decks(examples_dir):
    """The decks examples/README.md lists that are there: [(name, script, text)]."""
    readme = os.path.join(examples_dir, "README.md")
    decks = []
    if not os.path.isfile(readme):
        return decks
    with open(readme, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"^- \[([^\]]+)\]\(([^)]+\.voz)\):?\s*(.*)$", line.strip())
            if m and os.path.isfile(os.path.join(examples_dir, m.group(2))):
                decks.append((m.group(1), m.group(2), m.group(3)))
    return decks


def page_summary(text):
    """The first sentence of a page's description, as plain text."""
    description, started = [], False
    has_family = any(line.startswith("Family:") for line in text.split("\n"))
    for line in text.split("\n"):
        # The description follows the family line; a guide page has none
        # and starts after its title.
        if line.startswith("Family:") or (not has_family and line.startswith("# ")):
            started = True
            continue
        if started:
            if line.startswith("#"):
                break
            if line.strip():
                description.append(line.strip())
            elif description:
                break
    plain = " ".join(description)
    plain = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", plain).replace("`", "").replace("\\|", "|")
    m = re.match(r"(.+?[.:])(\s|$)", plain)
    return (m.group(1) if m else plain).rstrip(":") + ("." if m and m.group(1).endswith(":") else "")


def page_plain_text(text):
    """A page's words for the search: prose, tables and code, without markup."""
    plain = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", text)
    plain = re.sub(r"[`#|*]", " ", plain)
    return re.sub(r"\s+", " ", plain).strip()


# The search (the same in the help window, src/ui/u_HelpPages.cpp, and the
# manual's search.js): where a word stands on a page says how much a hit
# there counts. The page's name and title count most; the rest of a name made
# of another page's name and a word (LINKFILTER: filter); headings; the first
# sentence; the first two cells of a table row (a parameter's name and
# meaning); then everything else, passing mentions, other cells and code.
# An example's caption names what it shows in the words before its colon
# ("Full and empty pips: each card shows..."); a name of SEARCH_CAPTION_WORDS
# words or fewer counts as a heading.
SEARCH_WEIGHTS = {"title": 16, "part": 8, "heading": 6, "summary": 5, "row": 5, "text": 1}
SEARCH_CAPTION_WORDS = 6


def name_parts(names):
    """{name: [words]}: for a name that starts with another page's name, the
    rest of it (three letters or more)."""
    parts = {}
    for name in names:
        for other in names:
            if other != name and name.upper().startswith(other.upper()) and len(name) - len(other) >= 3:
                parts.setdefault(name, []).append(name[len(other):].lower())
    return parts


def search_fields(name, text, parts=()):
    """A page's texts for the search, each with its weight: [[weight, text]]."""
    title = parse_page(text)["title"] or name
    fields = [[SEARCH_WEIGHTS["title"], name + " " + title], [SEARCH_WEIGHTS["part"], " ".join(parts)],
              [SEARCH_WEIGHTS["summary"], page_summary(text)]]
    fence, examples = False, False
    for line in text.split("\n"):
        if line.startswith("```"):
            fence = not fence
            continue
        line = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", line)
        bold = re.match(r"\*\*([^*]+)\*\*", line)
        caption = re.match(r"([^:`]+): ", line) if examples else None
        if fence or not line.strip():
            fields.append([SEARCH_WEIGHTS["text"], line])
        elif line.startswith("#"):
            if line.startswith("## "):
                examples = line.strip() == "## Examples"
            fields.append([SEARCH_WEIGHTS["heading"], line.lstrip("#")])
        elif line.startswith("|"):
            if not line.startswith("|---"):
                cells = re.split(r"(?<!\\)\|", line.strip())[1:-1]
                fields.append([SEARCH_WEIGHTS["row"], " ".join(cells[:2])])
                fields.append([SEARCH_WEIGHTS["text"], " ".join(cells[2:])])
        elif bold:
            fields.append([SEARCH_WEIGHTS["heading"], bold.group(1)])
            fields.append([SEARCH_WEIGHTS["text"], line[bold.end():]])
        elif caption and len(caption.group(1).split()) <= SEARCH_CAPTION_WORDS:
            fields.append([SEARCH_WEIGHTS["heading"], caption.group(1)])
            fields.append([SEARCH_WEIGHTS["text"], line[caption.end():]])
        else:
            fields.append([SEARCH_WEIGHTS["text"], line])
    # Lines of one weight in a row make one text, so that a phrase may run on.
    merged = []
    for weight, t in fields:
        t = t.strip()
        if not t:
            continue
        if merged and merged[-1][0] == weight and weight == SEARCH_WEIGHTS["text"]:
            merged[-1][1] += " " + t
        else:
            merged.append([weight, t])
    return merged


# A guide page puts the program's switches where it writes this line: the
# rows of "plyvane --help", the text the manual page plyvane(1) is made from
# too (cmake/PlyvaneManPage.cmake), so that the three never tell different
# switches.
SWITCHES_MARK = "<!-- the switches of plyvane --help -->"
HELP_ROW = re.compile(r"^  (\S.*?\S)  +(\S.*)$")


def help_switches(plyvane, work):
    """The switch rows of "plyvane --help": [(switches, what they do)], the
    rows before its "Exit status:" part."""
    run = subprocess.run([plyvane, "--help"], env=program_env(work), stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, timeout=60, check=True)
    rows = []
    for line in run.stdout.decode("utf-8").split("\n"):
        if line.startswith("Exit status:"):
            break
        m = HELP_ROW.match(line)
        if m:
            rows.append((m.group(1), m.group(2)))
    if not rows:
        raise RuntimeError("%s --help lists no switches" % plyvane)
    return rows


def with_switches(text, rows):
    """A guide page's text with the switches table where its mark stands."""
    if SWITCHES_MARK not in text:
        return text
    table = ["| Switch | What it does |", "|---|---|"]
    for switches, what in rows:
        cell = ", ".join("`%s`" % s.strip() for s in switches.split(","))
        table.append("| %s | %s |" % (cell.replace("|", "\\|"), what.replace("|", "\\|")))
    return text.replace(SWITCHES_MARK, "\n".join(table))


def guide_files(guide_dir):
    """The guide's pages: [(stem, title, text)] in the order of GUIDE_ORDER."""
    found = {}
    if os.path.isdir(guide_dir):
        for name in os.listdir(guide_dir):
            if name.endswith(".md"):
                with open(os.path.join(guide_dir, name), encoding="utf-8") as f:
                    text = f.read()
                found[name[:-3]] = (parse_page(text)["title"] or name[:-3], text)
    order = [s for s in GUIDE_ORDER if s in found] + sorted(s for s in found if s not in GUIDE_ORDER)
    return [(s, found[s][0], found[s][1]) for s in order]


def guide_examples(text):
    """A guide page's scripts: [(number, kind, code)], kind "card", ("page",
    page number) or None (a script without a picture)."""
    out, fence, code = [], None, []
    for line in text.split("\n"):
        if line.startswith("```"):
            if fence is None:
                fence, code = line[3:].strip(), []
            else:
                page = re.fullmatch(PAGE_INFO + r"(?::(\d+))?", fence)
                if fence in EXAMPLE_INFOS or page:
                    kind = ("page", int(page.group(1) or 1)) if page else ("card" if fence == "plyvane" else None)
                    out.append((len(out) + 1, kind, "\n".join(code)))
                fence = None
            continue
        if fence is not None:
            code.append(line)
    return out


def copy_guide_files(guide_dir, media_dir, out):
    """The files a reader needs to follow the guide, beside the manual: the
    shared media/ folder and every file of the guide folder but its pages."""
    shutil.copytree(media_dir, os.path.join(out, "media"), dirs_exist_ok=True)
    files = os.path.join(out, "files")
    os.makedirs(files, exist_ok=True)
    for name in os.listdir(guide_dir):
        source = os.path.join(guide_dir, name)
        if name.endswith(".md"):
            continue
        if os.path.isdir(source):
            shutil.copytree(source, os.path.join(files, name), dirs_exist_ok=True)
        else:
            shutil.copyfile(source, os.path.join(files, name))


def stop_words(path):
    """The small words the search leaves out of a query (the "!" lines of
    docs/search-words.txt): they would match nearly every page."""
    words = []
    if path and os.path.isfile(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                if line.startswith("!"):
                    words.extend(line[1:].split())
    return words


def search_words(path):
    """The designers' words table (docs/search-words.txt): {page: [(phrase,
    rank)]}, rank counting the entry's pages from 0, best first."""
    table = {}
    if not path or not os.path.isfile(path):
        return table
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line[0] in "#!=":
                continue
            phrases, sep, pages = line.partition(":")
            if not sep or not pages.split():
                raise ValueError("%s:%d: no \":\" and page names" % (path, number))
            for rank, page in enumerate(pages.split()):
                for phrase in phrases.split(","):
                    if phrase.strip():
                        table.setdefault(page, []).append((phrase.strip().lower(), rank))
    return table


def search_alike(path):
    """The "=" lines of the designers' words table (docs/search-words.txt):
    [[words a designer types, the words the pages say for them]], as written;
    the search takes them by their stems."""
    alike = []
    if not path or not os.path.isfile(path):
        return alike
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if line.startswith("="):
                typed, sep, said = line[1:].partition(":")
                if not sep or not said.split():
                    raise ValueError("%s:%d: no \":\" and the pages' words" % (path, number))
                alike.append([typed.strip(), said.strip()])
    return alike


SEARCH_SCRIPT = r"""// The manual's search: the pages' names, summaries, weighted texts and the
// words designers use for them are in search-index.js; the box of every page
// sends its words here (?q=...). The help window ranks alike
// (src/ui/u_HelpPages.cpp, SearchHelpPages):
// - words are compared by their stems (stem below, HelpSearchStem in
//   src/ui/u_HelpSearch.h): "stripes", "striped" and "stripe" are one word;
// - a query's words, without the small words ("of", "the"...), each match a
//   word of a page that equals it (fully) or starts with it (0.6); a word
//   the designers' table gives other words for ("letters": "characters")
//   also matches those, at 0.75 of that, and a size typed as width x height
//   ("4x6") the word "size";
// - a hit counts the weight of the text it stands in (name and title 16,
//   the rest of a name made of another page's name 8, a heading or an
//   example's caption's name (its words before the colon, six or fewer) 6,
//   the first sentence and a table row's name and meaning 5, anything else
//   1) or the weight of a designers' phrase whose words the query all holds
//   (14 for its first page, 2 less for each next one);
// - a word's score is its best hit plus half the log of 1 + the others,
//   times its rarity, ln((pages + 1) / (pages holding it + 0.5)), so that a
//   word on every page ("card") counts for nearly nothing;
// - two neighbouring words of the query found side by side on a page (in
//   order; within three words either way for half) score the same way, with
//   the rarity of the pair;
// - a query equal to a page's name or title (blanks left out or not, word
//   stems compared) puts it first, the query with its small words ahead of
//   the query without them ("colour change": COLORCHANGE, then colours), and
//   ahead of those the page whose name or title it is exactly as typed;
//   pages holding more of the query's words come first, a guide page or a
//   page of the gallery (the manual's alone) holding a word only where it
//   stands above a passing mention, as a long page or a deck's whole script
//   touches on nearly every word, and a number typed ("1 to 75", "four
//   cards"), the designer's own value, adding to the score alone.
(function () {
  // One spelling for the words written both ways ("centre", "centred": "center").
  var SPELLING = { colour: "color", grey: "gray", centr: "center" };
  // PASSING: the weight of a passing mention (SEARCH_WEIGHTS["text"]).
  var PREFIX = 0.6, ALIKE = 0.75, WINDOW = 3, FREQUENCY = 0.5, PASSING = 1;
  // A doubled consonant left by "-ed" or "-ing" is one ("dotted": "dot").
  function undouble(w) {
    var n = w.length;
    return n >= 2 && w[n - 1] === w[n - 2] && "bcdfghjkmnpqrtvwxy".indexOf(w[n - 1]) >= 0 ? w.slice(0, -1) : w;
  }
  function stem(w) {
    if (w.length <= 3 || !/^[a-z]+$/.test(w)) return w;
    if (w.length > 4 && /ies$/.test(w)) w = w.slice(0, -3) + "y";
    else if (/s$/.test(w) && !/(ss|us|is)$/.test(w)) w = w.slice(0, -1);
    // An "-ing" or "-ed" is an ending only after a vowel ("string" is no
    // "str" that "stretch" and "strike" start with).
    if (/ing$/.test(w) && w.length - 3 >= 3 && /[aeiouy]/.test(w.slice(0, -3))) w = undouble(w.slice(0, -3));
    else if (/ed$/.test(w) && !/eed$/.test(w) && w.length - 2 >= 3 && /[aeiouy]/.test(w.slice(0, -2)))
      w = undouble(w.slice(0, -2));
    if (/e$/.test(w) && w.length > 3) w = w.slice(0, -1);
    return w;
  }
  // A contraction's or a possessive's ending is left out ("doesn't":
  // "doesn", "card's": "card").
  function tokens(text) {
    return text.toLowerCase().replace(/([a-z0-9\u00c0-\u2018\u201a-\uffff])['\u2019][a-z]+/g, "$1 ")
      .split(/[^a-z0-9\u00c0-\u2018\u201a-\uffff]+/).filter(function (w) { return w; })
      .map(function (w) { var s = stem(w); return SPELLING[s] || s; });
  }
  var STOP = {};
  PLYVANE_STOP_WORDS.forEach(function (w) { tokens(w).forEach(function (t) { STOP[t] = true; }); });
  function words(text) {
    var all = tokens(text), kept = all.filter(function (w) { return !STOP[w]; });
    return kept.length ? kept : all;
  }
  // The pages' words for a query's word, by its stem: {typed: [said]}.
  var ALIKE_WORDS = {};
  PLYVANE_ALIKE.forEach(function (line) {
    var said = tokens(line[1]);
    line[0].split(",").forEach(function (typed) {
      var t = tokens(typed);
      if (t.length !== 1) return;
      var list = ALIKE_WORDS.hasOwnProperty(t[0]) ? ALIKE_WORDS[t[0]] : (ALIKE_WORDS[t[0]] = []);
      said.forEach(function (s) { if (s !== t[0] && list.indexOf(s) < 0) list.push(s); });
    });
  });
  // A size typed as width x height ("4x6", "63x88") also stands for the word
  // "size", as a designers' word stands for the pages' words.
  var DIMENSIONS = /^[0-9]+x[0-9]+$/, SIZE = tokens("size")[0];
  // A number typed, in digits or as a word ("1 to 75", "four cards"), is the
  // designer's own value, which a page holds only in an example or in passing.
  var NUMBER_WORDS = tokens("two three four five six seven eight nine ten eleven twelve");
  function isNumber(term) { return /^[0-9]+$/.test(term) || NUMBER_WORDS.indexOf(term) >= 0; }
  // A query's word and the pages' words for it, each with what a hit on it is worth.
  function forms(term) {
    var out = [[term, 1]];
    if (DIMENSIONS.test(term)) out.push([SIZE, ALIKE]);
    (ALIKE_WORDS.hasOwnProperty(term) ? ALIKE_WORDS[term] : []).forEach(function (s) {
      if (!STOP[s]) out.push([s, ALIKE]);
    });
    return out;
  }
  var indexed = false;
  function index() {
    if (indexed) return;
    indexed = true;
    PLYVANE_PAGES.forEach(function (page) {
      page.tokens = page.fields.map(function (f) { return [f[0], tokens(f[1])]; });
      page.phrases = (page.words || []).map(function (e) { return [words(e[0]), Math.max(1, 14 - 2 * e[1])]; });
    });
  }
  function quality(word, fs) {
    var best = 0;
    fs.forEach(function (f) {
      best = Math.max(best, word === f[0] ? f[1] : word.lastIndexOf(f[0], 0) === 0 ? f[1] * PREFIX : 0);
    });
    return best;
  }
  function worth(word, fs) {
    var best = 0;
    fs.forEach(function (f) { if (f[0] === word) best = Math.max(best, f[1]); });
    return best;
  }
  function summed(hits) {
    if (!hits.length) return 0;
    var top = Math.max.apply(null, hits), all = 0;
    hits.forEach(function (h) { all += h; });
    return top + FREQUENCY * Math.log(1 + all - top);
  }
  function termHits(page, fs, all) {
    var phrase = 0;
    page.phrases.forEach(function (p) {
      if (!p[0].every(function (w) { return all.some(function (t) { return worth(w, t) > 0; }); })) return;
      p[0].forEach(function (w) { phrase = Math.max(phrase, p[1] * worth(w, fs)); });
    });
    var hits = phrase ? [phrase] : [];
    page.tokens.forEach(function (f) {
      f[1].forEach(function (w) { var q = quality(w, fs); if (q) hits.push(f[0] * q); });
    });
    return hits;
  }
  function pairHits(page, a, b) {
    var hits = [];
    page.tokens.forEach(function (f) {
      var ws = f[1];
      for (var i = 0; i < ws.length; i++) {
        var qa = quality(ws[i], a);
        if (!qa) continue;
        for (var j = Math.max(0, i - WINDOW); j <= Math.min(ws.length - 1, i + WINDOW); j++) {
          var qb = j === i ? 0 : quality(ws[j], b);
          if (qb) hits.push(f[0] * qa * qb * (j === i + 1 ? 1 : 0.5));
        }
      }
    });
    return hits;
  }
  function rarity(count) { return Math.log((PLYVANE_PAGES.length + 1) / (count + 0.5)); }
  function search(query) {
    var terms = words(query);
    if (!terms.length) return [];
    index();
    var joined = terms.join(" "), compact = terms.join(""), typed = query.trim().toLowerCase();
    var all = terms.map(forms);
    var whole = tokens(query).join("");
    function named(text) { var t = tokens(text); return t.join(" ") === joined || t.join("") === compact; }
    function wholeNamed(text) { return tokens(text).join("") === whole; }
    var found = PLYVANE_PAGES.map(function (page) {
      return { page: page, terms: all.map(function (fs) { return termHits(page, fs, all); }),
               pairs: all.slice(1).map(function (fs, i) { return pairHits(page, all[i], fs); }) };
    });
    var termPages = terms.map(function (t, i) { return found.filter(function (f) { return f.terms[i].length; }).length; });
    var pairPages = terms.slice(1).map(function (t, i) { return found.filter(function (f) { return f.pairs[i].length; }).length; });
    found.forEach(function (f) {
      f.matched = 0;
      f.score = 0;
      f.found = 0;
      f.terms.forEach(function (hits, i) {
        if (!hits.length) return;
        f.found++;
        // A number typed adds to the score alone. A guide page or a page of
        // the gallery, long and touching on everything (or a deck's whole
        // script), holds a word only where it stands above a passing mention.
        var wide = f.page.family === "guide" || f.page.family === "gallery";
        if (!isNumber(terms[i]) && (!wide || Math.max.apply(null, hits) > PASSING)) f.matched++;
        f.score += summed(hits) * rarity(termPages[i]);
      });
      f.pairs.forEach(function (hits, i) { f.score += summed(hits) * rarity(pairPages[i]); });
      var byWhole = wholeNamed(f.page.name) || wholeNamed(f.page.title);
      if (byWhole || named(f.page.name) || named(f.page.title)) f.score += 1000;
      // The whole query beats the query without its small words ("colour
      // change": COLORCHANGE, then the colours).
      if (byWhole && whole !== compact) f.score += 500;
      // The name as typed beats a name of the same stem ("icon": ICON, then ICONS).
      if ([f.page.name, f.page.title].some(function (n) { return n.toLowerCase() === typed; })) f.score += 1000;
    });
    found = found.filter(function (f) { return f.found; });
    found.sort(function (a, b) {
      return b.matched - a.matched || b.score - a.score || a.page.title.localeCompare(b.page.title);
    });
    return found.map(function (f) { return f.page; });
  }
  function show(query) {
    var box = document.getElementById("results");
    if (!box) return;
    box.innerHTML = "";
    var found = search(query);
    if (!words(query).length) { box.hidden = true; return; }
    box.hidden = false;
    var head = document.createElement("h2");
    head.textContent = found.length ? "Pages for \u201c" + query + "\u201d" : "No page mentions \u201c" + query + "\u201d";
    box.appendChild(head);
    var list = document.createElement("ul");
    list.className = "results";
    found.slice(0, 60).forEach(function (page) {
      var item = document.createElement("li");
      var link = document.createElement("a");
      link.href = page.url;
      link.textContent = page.title;
      item.appendChild(link);
      var summary = document.createElement("span");
      summary.className = "summary";
      summary.textContent = " \u2014 " + page.summary;
      item.appendChild(summary);
      list.appendChild(item);
    });
    box.appendChild(list);
  }
  window.plyvaneSearch = search;
  window.plyvaneStem = function (w) { return tokens(w).join(" "); };
  document.addEventListener("DOMContentLoaded", function () {
    var input = document.querySelector("nav input[name=q]");
    var query = new URLSearchParams(window.location.search).get("q") || "";
    if (input) input.value = query;
    if (document.getElementById("results")) {
      show(query);
      if (input) {
        input.addEventListener("input", function () { show(input.value); });
        input.form.addEventListener("submit", function (e) { e.preventDefault(); show(input.value); });
      }
    }
  });
})();
"""


def command_manual(args):
    try:
        import markdown  # noqa: F401
    except ImportError:
        print("help_manual: the HTML manual needs python3-markdown (scripts/install-deps.sh installs it)",
              file=sys.stderr)
        return 1
    import json
    out = args.output
    fresh_dir(out)
    os.makedirs(os.path.join(out, "pictures"))
    shutil.copyfile(args.style, os.path.join(out, "style.css"))
    pages = read_pages(args.pages)
    switches = help_switches(args.plyvane, args.work)
    guides = [(stem, title, with_switches(text, switches)) for stem, title, text in guide_files(args.guide)]
    written = set(pages) | {stem for stem, _, _ in guides} | {"gallery", "index"}
    nav = nav_html([(stem, title) for stem, title, _ in guides])

    # The help pages' pictures come from the pictures step.
    made = os.path.join(args.work, "pictures")
    if os.path.isdir(made):
        for name in os.listdir(made):
            if name.endswith(".png"):
                shutil.copyfile(os.path.join(made, name), os.path.join(out, "pictures", name))

    def page_picture(page):
        def url(number):
            name = "%s_%d.png" % (page, number)
            return "pictures/" + name if os.path.isfile(os.path.join(out, "pictures", name)) else None
        return url

    def page_log(page):
        def lines(number):
            path = os.path.join(made, "%s_%d.txt" % (page, number))
            if not os.path.isfile(path):
                return None
            with open(path, encoding="utf-8") as f:
                return f.read().rstrip("\n")
        return lines

    by_family, entries = {}, []
    parts = name_parts(list(pages))
    for name, text in pages.items():
        parsed = parse_page(text)
        title = parsed["title"] or name
        basics = parsed["family"] != "basics" and "## Parameters" in text
        write(os.path.join(out, name + ".html"),
              html_page(title, render_markdown(text, written, page_picture(name), basics, page_log(name)), nav))
        summary = page_summary(text)
        by_family.setdefault(parsed["family"], []).append((title, name, summary))
        entries.append({"name": name, "title": title, "family": parsed["family"], "summary": summary,
                        "url": name + ".html", "fields": search_fields(name, text, parts.get(name, []))})

    # The guide's steps and the gallery's decks are drawn in one run, the
    # page steps in another.
    work = os.path.join(args.work, "manual")
    fresh_dir(work)
    media = os.path.join(work, "media")
    shutil.copytree(os.path.join(args.pages, "media"), media)
    copy_guide_files(args.guide, os.path.join(args.pages, "media"), out)
    guide_scripts = {}  # (stem, number) -> (kind, script)
    for stem, _, text in guides:
        for number, kind, code in guide_examples(text):
            if kind:
                name = "%s_%d" % (stem, number)
                guide_scripts[(stem, number)] = (kind, place_script(os.path.join(work, name), name, code, media))
    decks = gallery_decks(args.examples)
    deck_scripts = []
    for name, script, _ in decks:
        source = os.path.dirname(os.path.join(args.examples, script))
        target = os.path.join(work, "gallery", os.path.basename(source))
        shutil.copytree(source, target, dirs_exist_ok=True)
        deck_scripts.append(os.path.join(target, os.path.basename(script)))
    cards = [s for k, s in guide_scripts.values() if k == "card"] + deck_scripts
    pictures = draw(args.plyvane, work, cards)
    page_steps = {s: k[1] for k, s in guide_scripts.values() if isinstance(k, tuple)}
    if page_steps:
        pictures.update(draw_pages(args.plyvane, work, list(page_steps), page_steps))

    def copied(script, name):
        if not pictures.get(script):
            return None
        shutil.copyfile(pictures[script], os.path.join(out, "pictures", name))
        return "pictures/" + name

    for stem, title, text in guides:
        urls = {n: copied(s, "guide-%s_%d.png" % (stem, n)) for (g, n), (_, s) in guide_scripts.items() if g == stem}
        write(os.path.join(out, stem + ".html"), html_page(title, render_markdown(text, written, urls.get), nav))
        entries.append({"name": stem, "title": title, "family": "guide", "summary": page_summary(text) or title,
                        "url": stem + ".html", "fields": search_fields(stem, text)})

    # The gallery: each deck's first card, linked to a page with its script.
    cards_html = []
    for (name, script, text), path in zip(decks, deck_scripts):
        slug = re.sub(r"[^A-Za-z0-9_-]", "_", name)
        url = copied(path, "gallery_%s.png" % slug)
        if not url:
            continue
        folder = os.path.join(out, "examples", os.path.dirname(script))
        shutil.copytree(os.path.dirname(os.path.join(args.examples, script)), folder, dirs_exist_ok=True,
                        ignore=shutil.ignore_patterns(".git*"))
        with open(os.path.join(args.examples, script), encoding="utf-8", errors="replace") as f:
            code = f.read()
        deck_page = "gallery-%s.html" % slug
        write(os.path.join(out, deck_page),
              html_page(name, '<h1>%s</h1>\n<p>%s</p>\n<p>The script, <a href="examples/%s">examples/%s</a>, with the '
                        'files it reads beside it in <a href="examples/%s/">its folder</a>:</p>\n'
                        '<div class="example"><pre><code>%s</code></pre><img src="%s" alt="%s"></div>'
                        % (html.escape(name), html.escape(text), html.escape(script), html.escape(script),
                           html.escape(os.path.dirname(script)), html.escape(code), url, html.escape(name)), nav))
        entries.append({"name": deck_page[:-5], "title": "Gallery: %s" % name, "family": "gallery",
                        "summary": text, "url": deck_page,
                        "fields": [[SEARCH_WEIGHTS["title"], "Gallery: %s" % name], [SEARCH_WEIGHTS["summary"], text],
                                   [SEARCH_WEIGHTS["text"], page_plain_text(code)]]})
        cards_html.append('<figure><a href="%s"><img src="%s" alt="%s"></a><figcaption><b><a href="%s">%s</a></b> '
                          '<code>examples/%s</code><br>%s</figcaption></figure>'
                          % (deck_page, url, html.escape(name), deck_page, html.escape(name), html.escape(script),
                             html.escape(text)))
    write(os.path.join(out, "gallery.html"),
          html_page("Gallery", "<h1>Gallery of example decks</h1>\n<p>Each deck lies in the folder "
                    "<code>examples/</code> of the sources; here is its first card. A card leads to its script.</p>\n"
                    '<div class="gallery">\n%s\n</div>' % "\n".join(cards_html), nav))

    gallery_summary = "Example decks to start from, each with its first card and its script."
    entries.append({"name": "gallery", "title": "Gallery", "family": "gallery", "summary": gallery_summary,
                    "url": "gallery.html",
                    "fields": [[SEARCH_WEIGHTS["title"], "gallery Gallery"], [SEARCH_WEIGHTS["summary"], gallery_summary],
                               [SEARCH_WEIGHTS["text"], page_plain_text(" ".join(t for _, _, t in decks))]]})

    words = search_words(args.words)
    for entry in entries:
        entry["words"] = words.get(entry["name"], [])
    write(os.path.join(out, "search-index.js"),
          "var PLYVANE_PAGES = %s;\nvar PLYVANE_STOP_WORDS = %s;\nvar PLYVANE_ALIKE = %s;\n"
          % (json.dumps(entries, ensure_ascii=False, separators=(",", ":")), json.dumps(stop_words(args.words)),
             json.dumps(search_alike(args.words), ensure_ascii=False)))
    write(os.path.join(out, "search.js"), SEARCH_SCRIPT)

    guide_links = ", ".join('<a href="%s.html">%s</a>' % (stem, html.escape(title)) for stem, title, _ in guides)
    index = ["<h1>Plyvane manual</h1>",
             '<div id="results" hidden></div>',
             '<p>New to Plyvane? Read the <a href="%s.html">language basics</a>, then the guide (%s), and browse the '
             '<a href="gallery.html">gallery of example decks</a>. Every directive and function of the script '
             'language has a page below, grouped by family, with a line on what it does. The search box at the '
             'top searches the names, summaries and text of every page, the guide and the gallery, and knows the '
             'words designers use (crop marks, card back, CSV, bold...).</p>' % (BASICS_PAGE, guide_links)]
    known = [f for f, _ in FAMILIES]
    index.append('<p class="families">%s</p>' % " · ".join(
        '<a href="#%s">%s</a>' % (html.escape(f), html.escape(h)) for f, h in FAMILIES if by_family.get(f)))
    for family, heading in FAMILIES + [(f, f) for f in sorted(by_family) if f not in known]:
        listed = sorted(by_family.get(family, []), key=lambda e: (e[1] != BASICS_PAGE, e[0].lower()))
        if not listed:
            continue
        index.append('<h2 id="%s">%s</h2>\n<dl class="keywords">' % (html.escape(family), html.escape(heading)))
        index.extend('<dt><a href="%s.html">%s</a></dt><dd>%s</dd>' % (n, html.escape(t), html.escape(s))
                     for t, n, s in listed)
        index.append("</dl>")
    write(os.path.join(out, "index.html"),
          html_page("Index", "\n".join(index), nav, scripts=("search-index.js", "search.js")))
    print("help_manual: %d pages, %d guide pages, %d gallery decks in %s"
          % (len(pages), len(guides), len(cards_html), out))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    for name in ("pictures", "manual"):
        p = sub.add_parser(name)
        p.add_argument("--pages", required=True)
        p.add_argument("--work", required=True)
        p.add_argument("--plyvane", required=True)
        p.add_argument("--output", required=True)
    sub.choices["pictures"].add_argument("--rcc", required=True)
    for option in ("--guide", "--examples", "--style"):
        sub.choices["manual"].add_argument(option, required=True)
    sub.choices["manual"].add_argument("--words", help="the designers' words of the search (default: "
                                       "search-words.txt beside the pages' folder)")
    args = parser.parse_args()
    # The list's lines and the program's report name scripts by full path.
    for option in ("pages", "work", "output", "guide", "examples", "style", "words"):
        if getattr(args, option, None):
            setattr(args, option, os.path.abspath(getattr(args, option)))
    if args.command == "manual" and not args.words:
        args.words = os.path.join(os.path.dirname(args.pages), "search-words.txt")
    os.makedirs(args.work, exist_ok=True)
    return command_pictures(args) if args.command == "pictures" else command_manual(args)


if __name__ == "__main__":
    sys.exit(main())
