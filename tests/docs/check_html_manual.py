#!/usr/bin/env python3
"""Checks the HTML manual as a reader meets it.

  check_html_manual.py --pages docs/help --guide docs/guide --examples DIR
                       --style docs/manual.css --plyvane BIN --work DIR
                       [--chromium chromium]

Writes the manual with tools/help_manual.py (the pictures of the help pages
are not needed and not drawn), then:
- loads its index in headless Chromium with a search in the address
  (index.html?q=...) and reads the results the page's script wrote, then
  runs the manual's own search script on the table of the queries designers
  type (tests/data/help_search/queries.txt, which the help window's search
  is checked with too), each with the page that must come first or among the
  first three or five (help pages, guide pages and the gallery), and a word
  no page holds, which finds nothing; and runs it on made-up pages, where a
  guide page or a gallery deck that mentions a query's words only in passing
  comes below the help pages that hold fewer of them where they weigh, and a
  page that mentions a typed number in passing comes below one that holds
  the query's other words where they weigh;
- checks that every page the designers' words table names is written;
- checks the index (the language basics first, a summary per keyword), the
  navigation of every page, the link from every parameter table to the
  language basics, the Gives list of every example that has one shown as a
  list of its promises, and the gallery's links to its decks' scripts;
- checks that the command-line page lists every switch of "plyvane --help"
  with what it does;
- builds every step of the guide from the files the manual ships beside its
  pages, each script alone in an empty folder with only those files.
Prints each fault; the exit status is 1 when there is one.
"""

import argparse
import html
import os
import re
import shutil
import subprocess
import sys
from urllib.parse import quote

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
sys.path.insert(0, TOOLS)
import help_manual  # noqa: E402

# A message about a script line starts with its number.
REFUSED = re.compile(r"^\d+: |not built|not found|Missing|Invalid|Wrong")


def chromium_dom(chromium, url, work):
    profile = os.path.join(work, "chromium-profile")
    run = subprocess.run([chromium, "--headless", "--disable-gpu", "--no-sandbox", "--no-first-run",
                          "--user-data-dir=" + profile, "--dump-dom", url],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=120, check=False)
    return run.stdout.decode("utf-8", "replace")


def result_links(dom):
    m = re.search(r'<div id="results"[^>]*>(.*?)</div>', dom, re.S)
    return re.findall(r'<li><a href="([^"]+)\.html">', m.group(1)) if m else None


PROBE = """<!DOCTYPE html><html><head><meta charset="utf-8">
<script src="search-index.js"></script><script src="search.js"></script></head>
<body><pre id="out"></pre><script>
var queries = %s, words = %s, out = "";
queries.forEach(function (q) { out += q + "\\t" + plyvaneSearch(q).map(function (p) { return p.name; }).join(",") + "\\n"; });
words.forEach(function (w) { out += "stem " + w + "\\t" + plyvaneStem(w) + "\\n"; });
document.getElementById("out").textContent = out;
</script></body></html>
"""


# The queries designers new to the program type, each with the page that
# must come first or among the first few, or none at all: the tables the help
# window's search is checked with too, the one the search was tuned with and
# the one it never was; and the stems both searches compare words by.
SEARCH_DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "help_search")
SEARCH_CASES = ("queries.txt", "untuned.txt")
FIRST = {"first": 1, "top3": 3, "top5": 5}


def table_rows(name):
    """The lines of a table of SEARCH_DATA that are no comment."""
    with open(os.path.join(SEARCH_DATA, name), encoding="utf-8") as f:
        return [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]


def search_cases():
    """[(query, the pages that answer it or None, where, tuned)] of the
    tables: a row may name several pages ("IMAGE or COPYCARD"), any of which
    answers its query."""
    cases = []
    for name in SEARCH_CASES:
        for line in table_rows(name):
            query, page, where = (cell.strip() for cell in line.split("|"))
            fair = None if page == "none" else [p.strip() for p in page.split(" or ")]
            cases.append((query, fair, where, name == "queries.txt"))
    return cases


def check_search(chromium, manual, work):
    """The index with a search in its address, as the search box of any
    page sends it, and the same search run on more words in one load."""
    faults = []
    dom = chromium_dom(chromium, "file://%s/index.html?q=circle" % manual, work)
    links = result_links(dom)
    if links is None:
        faults.append("index.html?q=circle shows no results box (did the page's script run?)")
    elif not links or links[0] != "CIRCLE":
        faults.append("index.html?q=circle: CIRCLE is not the first result of %s" % links[:5])
    # (query, page, where): the tables both searches are checked with.
    cases = search_cases()
    import json
    with open(os.path.join(manual, "search-probe.html"), "w", encoding="utf-8") as f:
        stems = dict(line.split(" ") for line in table_rows("stems.txt"))
        f.write(PROBE % (json.dumps(sorted({q for q, _, _, _ in cases})), json.dumps(sorted(stems))))
    dom = chromium_dom(chromium, "file://%s/search-probe.html" % manual, work)
    os.remove(os.path.join(manual, "search-probe.html"))
    found, stemmed = {}, {}
    for line in re.sub(r"<[^>]+>", "", dom).split("\n"):
        if line.startswith("stem ") and "\t" in line:
            word, stem = line[5:].split("\t", 1)
            stemmed[word] = stem
        elif "\t" in line:
            query, names = line.split("\t", 1)
            found[query] = [n for n in names.split(",") if n]
    for word, stem in sorted(stems.items()):
        if stemmed.get(word) != stem:
            faults.append("search: the stem of %r is %r, where the help window's is %r"
                          % (word, stemmed.get(word), stem))
    untuned, misses = 0, []
    for query, page, where, tuned in cases:
        names = found.get(query)
        untuned += 0 if tuned else 1
        if names is None:
            fault = "search %r: the search script gave no answer" % query
        elif page is None and names:
            fault = "search %r finds %s, where no page holds the word" % (query, names[:3])
        elif page is not None and not any(p in names[:FIRST[where]] for p in page):
            fault = "search %r: %s is not %s of the results %s" % (query, " or ".join(page), where, names[:5])
        else:
            continue
        (faults if tuned else misses).append(fault)
    # The queries nobody tuned the search for may miss, one in ten at most.
    print("untuned queries found: %d of %d%s" % (untuned - len(misses), untuned, "".join("\n  " + m for m in misses)))
    if len(misses) * 10 > untuned:
        faults.append("search: %d of %d untuned queries missed, more than one in ten" % (len(misses), untuned))
    return faults


# Made-up pages for the manual's search: a guide page and a gallery deck
# that mention a query's words in passing, help pages with fewer of them
# where they weigh, and a help page that mentions numbers in passing.
RULE_PAGES = [
    {"name": "walk", "title": "Walk", "family": "guide", "summary": "", "url": "walk.html",
     "fields": [[16, "walk Walk"], [6, "Knots"], [1, "A long text on the fringe, the tassel and the ribbon."]]},
    {"name": "RIBBON", "title": "RIBBON", "family": "shapes", "summary": "", "url": "RIBBON.html",
     "fields": [[16, "RIBBON RIBBON"], [5, "Draws a ribbon with a tassel."]]},
    {"name": "KNOT", "title": "KNOT", "family": "shapes", "summary": "", "url": "KNOT.html",
     "fields": [[16, "KNOT KNOT"], [5, "Ties a fringe."]]},
    {"name": "gallery-Bows", "title": "Gallery: Bows", "family": "gallery", "summary": "", "url": "gallery-Bows.html",
     "fields": [[16, "Gallery: Bows"], [5, "A deck of bows."], [1, "RIBBON=1,tassel"]]},
    {"name": "BRAID", "title": "BRAID", "family": "shapes", "summary": "", "url": "BRAID.html",
     "fields": [[16, "BRAID BRAID"], [5, "Draws a braid."], [1, "Four ribbons of 12 threads make a braid."]]},
]
# (query, the pages it finds in order): a guide page or a page of the
# gallery holds a word only where it stands above a passing mention, but
# still finds it; a number typed, in digits or as a word, adds to the score
# but does not make a page hold more of the query's words.
RULE_CASES = [("ribbon tassel fringe", ["RIBBON", "KNOT", "BRAID", "walk", "gallery-Bows"]), ("fringe", ["KNOT", "walk"]),
              ("ribbon 12", ["RIBBON", "BRAID", "gallery-Bows", "walk"]),
              ("four ribbons", ["RIBBON", "BRAID", "gallery-Bows", "walk"]), ("12", ["BRAID"])]
RULE_PROBE = """<!DOCTYPE html><html><head><meta charset="utf-8"><script>
var PLYVANE_PAGES = %s, PLYVANE_STOP_WORDS = [], PLYVANE_ALIKE = [];
</script><script src="search.js"></script></head>
<body><pre id="out"></pre><script>
var queries = %s, out = "";
queries.forEach(function (q) { out += q + "\\t" + plyvaneSearch(q).map(function (p) { return p.name; }).join(",") + "\\n"; });
document.getElementById("out").textContent = out;
</script></body></html>
"""


def check_search_rule(chromium, manual, work):
    """The manual's search script on made-up pages, where its rule for guide
    pages decides the order."""
    import json
    probe = os.path.join(manual, "search-rule-probe.html")
    with open(probe, "w", encoding="utf-8") as f:
        f.write(RULE_PROBE % (json.dumps(RULE_PAGES), json.dumps([q for q, _ in RULE_CASES])))
    dom = chromium_dom(chromium, "file://" + probe, work)
    os.remove(probe)
    found = dict(line.split("\t", 1) for line in re.sub(r"<[^>]+>", "", dom).split("\n") if "\t" in line)
    return ["search of made-up pages %r: %s, where %s" % (q, found.get(q), ",".join(want))
            for q, want in RULE_CASES if found.get(q) != ",".join(want)]


def check_pages(manual, words, pages):
    faults = []
    for page in sorted(help_manual.search_words(words)):
        if not os.path.isfile(os.path.join(manual, page + ".html")):
            faults.append("%s names the page %s, which the manual does not have" % (os.path.basename(words), page))
    with open(os.path.join(manual, "index.html"), encoding="utf-8") as f:
        index = f.read()
    families = re.findall(r'<h2 id="([^"]+)">', index)
    if not families or families[0] != "basics":
        faults.append("the index does not start with the language basics: %s" % families[:3])
    for name in ("CIRCLE", "language", "RECTANGLE"):
        if not re.search(r'<dt><a href="%s\.html">[^<]+</a></dt><dd>[^<]{10,}</dd>' % name, index):
            faults.append("the index gives %s no summary" % name)
    for page in os.listdir(manual):
        if not page.endswith(".html"):
            continue
        with open(os.path.join(manual, page), encoding="utf-8") as f:
            text = f.read()
        for target in ("index.html", "language.html", "getting-started.html", "printing.html", "gallery.html"):
            if '<nav>' not in text or 'href="%s"' % target not in text.split("</nav>")[0]:
                faults.append("%s: the navigation has no link to %s" % (page, target))
                break
        if 'name="q"' not in text:
            faults.append("%s: no search box" % page)
    # What an example gives shows as a list under "Gives:", one item a promise.
    for name, text in sorted(help_manual.read_pages(pages).items()):
        lists = [ex["promises"] for ex in help_manual.parse_page(text)["examples"] if ex["promises"]]
        if not lists:
            continue
        with open(os.path.join(manual, name + ".html"), encoding="utf-8") as f:
            shown = re.findall(r"<p>Gives:</p>\s*<ul>(.*?)</ul>", f.read(), re.S)
        if [len(re.findall(r"<li>", items)) for items in shown] != [len(promises) for promises in lists]:
            faults.append("%s.html: the Gives lists of its examples are not shown as lists of their promises" % name)
    with open(os.path.join(manual, "RECTANGLE.html"), encoding="utf-8") as f:
        rectangle = f.read()
    if not re.search(r'<h2>Parameters</h2>\s*<p class="basics">[^<]*<a href="language.html">', rectangle):
        faults.append("RECTANGLE.html: the parameter table is not linked to the language basics")
    with open(os.path.join(manual, "gallery.html"), encoding="utf-8") as f:
        gallery = f.read()
    decks = re.findall(r'<figure><a href="(gallery-[^"]+\.html)">', gallery)
    if not decks:
        faults.append("gallery.html: no card leads to its deck's page")
    for deck in decks:
        with open(os.path.join(manual, deck), encoding="utf-8") as f:
            script = re.search(r'<a href="(examples/[^"]+\.voz)">', f.read())
        if not script or not os.path.isfile(os.path.join(manual, script.group(1))):
            faults.append("%s: no link to its script, or the script is not beside the manual" % deck)
    return faults


def check_switches(plyvane, manual, work):
    """The command-line page lists every switch of "plyvane --help", the
    text the manual page is made from too."""
    faults = []
    with open(os.path.join(manual, "command-line.html"), encoding="utf-8") as f:
        shown = html.unescape(re.sub(r"<[^>]+>", "", f.read()))
    rows = help_manual.help_switches(plyvane, work)
    for switches, what in rows:
        for switch in (s.strip() for s in switches.split(",")):
            if switch not in shown:
                faults.append("command-line.html does not list %s, which plyvane --help lists" % switch)
        if what not in shown:
            faults.append("command-line.html does not say what %s does as plyvane --help says it" % switches)
    return len(rows), faults


def check_guide(plyvane, guide, manual, work):
    """Every guide step built from the files shipped beside the manual."""
    root = os.path.join(work, "guide-steps")
    help_manual.fresh_dir(root)
    scripts, names = [], {}
    for stem, _, text in help_manual.guide_files(guide):
        for number, kind, code in help_manual.guide_examples(text):
            if not kind:
                continue
            folder = os.path.join(root, "%s_%d" % (stem, number))
            os.makedirs(folder)
            shutil.copytree(os.path.join(manual, "media"), os.path.join(folder, "media"))
            if os.path.isdir(os.path.join(manual, "files")):
                shutil.copytree(os.path.join(manual, "files"), folder, dirs_exist_ok=True)
            script = os.path.join(folder, "step.voz")
            with open(script, "w", encoding="utf-8") as f:
                f.write(code + "\n")
            scripts.append(script)
            names[script] = "%s step %d" % (stem, number)
    failed, logs = help_manual.run_list(plyvane, work, scripts, ["/EXEC"])
    faults = ["%s does not build from the shipped files" % names[s] for s in failed]
    for s in scripts:
        faults += ["%s: %s" % (names[s], line) for line in logs.get(s, []) if REFUSED.search(line)]
    return len(scripts), faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    for option in ("--pages", "--guide", "--examples", "--style", "--plyvane", "--work"):
        parser.add_argument(option, required=True)
    parser.add_argument("--chromium", default="chromium")
    args = parser.parse_args()
    work = os.path.abspath(args.work)
    help_manual.fresh_dir(work)
    manual = os.path.join(work, "manual")
    run = subprocess.run([sys.executable, os.path.join(TOOLS, "help_manual.py"), "manual", "--pages", args.pages,
                          "--work", os.path.join(work, "help"), "--plyvane", args.plyvane, "--guide", args.guide,
                          "--examples", args.examples, "--style", args.style, "--output", manual],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False)
    if run.returncode != 0:
        print("the manual was not written:\n" + run.stdout.decode("utf-8", "replace"))
        return 1
    faults = check_pages(manual, os.path.join(os.path.dirname(os.path.abspath(args.pages)), "search-words.txt"),
                         args.pages)
    if shutil.which(args.chromium):
        faults += check_search(args.chromium, manual, work)
        faults += check_search_rule(args.chromium, manual, work)
    else:
        faults.append("no %s to load the manual with" % args.chromium)
    switches, more = check_switches(args.plyvane, manual, work)
    faults += more
    print("switches of plyvane --help on the command-line page: %d rows" % switches)
    steps, more = check_guide(args.plyvane, os.path.abspath(args.guide), manual, work)
    faults += more
    print("guide steps built from the shipped files: %d" % steps)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
