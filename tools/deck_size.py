#!/usr/bin/env python3
"""How big the deck class is: TDeck's member functions and data members as
written in src/deck/u_TDeck.h (and with the ones its macros generate), and the
files that include that header. Needs clang++ and pkg-config's Qt6 flags.

  python3 tools/deck_size.py [repository folder]
"""
import json
import pathlib
import re
import subprocess
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
qt = subprocess.run(["pkg-config", "--cflags", "Qt6Core", "Qt6Gui"], capture_output=True, text=True,
                    check=True).stdout.split()
dump = subprocess.run(["clang++", "-std=c++20", "-fsyntax-only", "-fPIC", "-Xclang", "-ast-dump=json", "-Xclang",
                       "-ast-dump-filter=TDeck", "-I" + str(root / "src"), *qt, "-x", "c++",
                       str(root / "src/deck/u_TDeck.h")], capture_output=True, text=True).stdout

decoder = json.JSONDecoder()
deck = None
at = 0
while at < len(dump):
    while at < len(dump) and dump[at].isspace():
        at += 1
    if at >= len(dump):
        break
    if dump.startswith("Dumping", at):
        at = dump.index("\n", at) + 1
        continue
    node, at = decoder.raw_decode(dump, at)
    if node.get("kind") == "CXXRecordDecl" and node.get("name") == "TDeck" and node.get("completeDefinition"):
        deck = node
        break
if deck is None:
    sys.exit("TDeck's definition was not found (does src/deck/u_TDeck.h compile with clang++?)")

counts = {"functions": [0, 0], "data": [0, 0]}  # [written, from macros]
for member in deck.get("inner", []):
    kind = member.get("kind")
    from_macro = int("expansionLoc" in member.get("loc", {}))
    if kind in ("CXXMethodDecl", "CXXConstructorDecl", "CXXDestructorDecl") and not member.get("isImplicit"):
        counts["functions"][from_macro] += 1
    elif kind == "FieldDecl":
        counts["data"][from_macro] += 1

include = re.compile(r'#include\s+"deck/u_TDeck\.h"')
folders = ["src", "tests", "bench", "fuzz"]
including = [p for d in folders for p in (root / d).rglob("*") if p.suffix in (".h", ".cpp")
             and include.search(p.read_text(encoding="utf-8", errors="replace"))]
by_folder = {d: sum(1 for p in including if p.relative_to(root).parts[0] == d) for d in folders}

print(f"member functions  {counts['functions'][0]} written, {sum(counts['functions'])} with the macros' setters")
print(f"data members      {counts['data'][0]} written, {sum(counts['data'])} with the macros' groups")
print(f"files including deck/u_TDeck.h  {len(including)} ("
      + ", ".join(f"{d} {n}" for d, n in by_folder.items()) + ")")
