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
LIST_RESULT = re.compile(r"^<(.+)> (built|not built|not found)")


def parse_page(text):
    """The parts of a page the tools need: title, family and examples."""
    page = {"title": "", "family": "", "examples": []}
    fence = None
    code = []
    for line in text.split("\n"):
        line = line.rstrip("\r")
        if line.startswith("```"):
            if fence is None:
                fence = line[3:].strip()
                code = []
            else:
                if fence in EXAMPLE_INFOS:
                    page["examples"].append({
                        "number": len(page["examples"]) + 1,
                        "picture": fence == "plyvane",
                        "code": "\n".join(code)})
                fence = None
            continue
        if fence is not None:
            code.append(line)
            continue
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


def draw(plyvane, work, scripts):
    """Draws card 1 of every script; {script: picture path or None}."""
    failed, logs = run_list(plyvane, work, scripts, ["/CREATEPNG", "/RANGE=1"])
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


def command_pictures(args):
    pages = read_pages(args.pages)
    placed = page_examples(pages, args.work, os.path.join(args.pages, "media"))
    scripts = [script for _, ex, script in placed if ex["picture"]]
    pictures = draw(args.plyvane, args.work, scripts) if scripts else {}
    folder = os.path.join(args.work, "pictures")
    fresh_dir(folder)
    names = []
    for name, ex, script in placed:
        if pictures.get(script):
            names.append("%s_%d.png" % (name, ex["number"]))
            shutil.copyfile(pictures[script], os.path.join(folder, names[-1]))
    qrc = os.path.join(args.work, "help-pictures.qrc")
    with open(qrc, "w", encoding="utf-8") as f:
        f.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n  <qresource prefix="/help-pictures">\n')
        for n in names:
            f.write('    <file alias="%s">pictures/%s</file>\n' % (n, n))
        f.write("  </qresource>\n</RCC>\n")
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    subprocess.run([args.rcc, "-binary", qrc, "-o", args.output], check=True)
    print("help_manual: %d pictures of %d examples" % (len(names), len(placed)))
    return 0


# ---------------------------------------------------------------------------
# The HTML manual

def markdown_html(text, written):
    import markdown  # python3-markdown
    out = markdown.markdown(text, extensions=["tables", "fenced_code"], output_format="html")
    # In a table cell "\|" is a pipe, inside code spans too (as GitHub reads tables).
    out = re.sub(r"<(td|th)([^>]*)>(.*?)</\1>",
                 lambda m: "<%s%s>%s</%s>" % (m.group(1), m.group(2), m.group(3).replace("\\|", "|"), m.group(1)),
                 out, flags=re.S)
    # Links to pages: to their HTML page, or plain text while a page is not written.
    out = re.sub(r'<a href="([A-Za-z0-9_]+)\.md">(.*?)</a>',
                 lambda m: ('<a href="%s.html">%s</a>' % (m.group(1), m.group(2)))
                 if m.group(1) in written else m.group(2), out)
    return out


def render_markdown(text, written, picture_of):
    """A page's HTML: examples as code with their picture beside, the family
    line as a caption. picture_of(number) gives an example's picture URL."""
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
            if fence in EXAMPLE_INFOS:
                number += 1
                url = picture_of(number) if fence == "plyvane" else None
                img = '<img src="%s" alt="The first card of the example">' % url if url else ""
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
        else:
            prose.append(line)
    flush()
    return "\n".join(parts)


def html_page(title, body, home=True):
    nav = '<nav><a href="index.html">Index</a> · <a href="getting-started.html">Getting started</a> · ' \
          '<a href="gallery.html">Gallery</a></nav>\n' if home else ""
    return ('<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
            '<meta name="viewport" content="width=device-width, initial-scale=1">\n'
            '<meta name="color-scheme" content="light dark">\n'
            '<title>%s - Plyvane manual</title>\n<link rel="stylesheet" href="style.css">\n</head>\n'
            '<body>\n%s<main>\n%s\n</main>\n</body>\n</html>\n') % (html.escape(title), nav, body)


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


def command_manual(args):
    try:
        import markdown  # noqa: F401
    except ImportError:
        print("help_manual: the HTML manual needs python3-markdown (scripts/install-deps.sh installs it)",
              file=sys.stderr)
        return 1
    out = args.output
    fresh_dir(out)
    os.makedirs(os.path.join(out, "pictures"))
    shutil.copyfile(args.style, os.path.join(out, "style.css"))
    pages = read_pages(args.pages)
    written = set(pages)

    # The help pages' pictures come from the pictures step.
    made = os.path.join(args.work, "pictures")
    if os.path.isdir(made):
        for name in os.listdir(made):
            shutil.copyfile(os.path.join(made, name), os.path.join(out, "pictures", name))

    def page_picture(page):
        def url(number):
            name = "%s_%d.png" % (page, number)
            return "pictures/" + name if os.path.isfile(os.path.join(out, "pictures", name)) else None
        return url

    by_family = {}
    for name, text in pages.items():
        parsed = parse_page(text)
        title = parsed["title"] or name
        write(os.path.join(out, name + ".html"), html_page(title, render_markdown(text, written, page_picture(name))))
        by_family.setdefault(parsed["family"], []).append((title, name))

    # The guide's steps and the gallery's decks are drawn in one run.
    work = os.path.join(args.work, "manual")
    fresh_dir(work)
    guide_file = os.path.join(args.guide, "getting-started.md")
    guide = ""
    if os.path.isfile(guide_file):
        with open(guide_file, encoding="utf-8") as f:
            guide = f.read()
    media = os.path.join(work, "media")
    shutil.copytree(os.path.join(args.pages, "media"), media)
    guide_scripts = []
    for ex in parse_page(guide)["examples"]:
        stem = "step_%d" % ex["number"]
        guide_scripts.append(place_script(os.path.join(work, stem), stem, ex["code"], media))
    decks = gallery_decks(args.examples)
    deck_scripts = []
    for name, script, _ in decks:
        source = os.path.dirname(os.path.join(args.examples, script))
        target = os.path.join(work, "gallery", os.path.basename(source))
        shutil.copytree(source, target, dirs_exist_ok=True)
        deck_scripts.append(os.path.join(target, os.path.basename(script)))
    pictures = draw(args.plyvane, work, guide_scripts + deck_scripts)

    def copied(script, name):
        if not pictures.get(script):
            return None
        shutil.copyfile(pictures[script], os.path.join(out, "pictures", name))
        return "pictures/" + name

    guide_pictures = {i + 1: copied(s, "guide_%d.png" % (i + 1)) for i, s in enumerate(guide_scripts)}
    write(os.path.join(out, "getting-started.html"),
          html_page("Getting started", render_markdown(guide, written, guide_pictures.get)))

    cards = []
    for (name, script, text), path in zip(decks, deck_scripts):
        url = copied(path, "gallery_%s.png" % re.sub(r"[^A-Za-z0-9_-]", "_", name))
        if url:
            cards.append('<figure><img src="%s" alt="%s"><figcaption><b>%s</b> <code>examples/%s</code><br>%s'
                         '</figcaption></figure>' % (url, html.escape(name), html.escape(name),
                                                      html.escape(script), html.escape(text)))
    write(os.path.join(out, "gallery.html"),
          html_page("Gallery", "<h1>Gallery of example decks</h1>\n<p>Each deck lies in the folder "
                    "<code>examples/</code> of the sources; here is its first card.</p>\n"
                    '<div class="gallery">\n%s\n</div>' % "\n".join(cards)))

    index = ["<h1>Plyvane manual</h1>",
             '<p>New to Plyvane? Start with <a href="getting-started.html">Getting started</a>, '
             'then browse the <a href="gallery.html">gallery of example decks</a>. Every directive and '
             'function of the script language has a page below, grouped by family.</p>']
    known = [f for f, _ in FAMILIES]
    for family, heading in FAMILIES + [(f, f) for f in sorted(by_family) if f not in known]:
        entries = sorted(by_family.get(family, []))
        if not entries:
            continue
        index.append('<h2 id="%s">%s</h2>\n<ul class="keywords">' % (html.escape(family), html.escape(heading)))
        index.extend('<li><a href="%s.html">%s</a></li>' % (n, html.escape(t)) for t, n in entries)
        index.append("</ul>")
    write(os.path.join(out, "index.html"), html_page("Index", "\n".join(index)))
    print("help_manual: %d pages, %d guide steps, %d gallery decks in %s"
          % (len(pages), len(guide_scripts), len(cards), out))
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
    args = parser.parse_args()
    # The list's lines and the program's report name scripts by full path.
    for option in ("pages", "work", "output", "guide", "examples", "style"):
        if getattr(args, option, None):
            setattr(args, option, os.path.abspath(getattr(args, option)))
    os.makedirs(args.work, exist_ok=True)
    return command_pictures(args) if args.command == "pictures" else command_manual(args)


if __name__ == "__main__":
    sys.exit(main())
