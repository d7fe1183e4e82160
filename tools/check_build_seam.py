#!/usr/bin/env python3
"""Fails when the engine or the deck reaches for the window.

The engine tells whoever watches a validation or a build everything through
the build events it was handed (engine/cardloop/u_BuildEvents.h); the deck
knows its windows only through the interfaces of deck/u_DeckViews.h. Neither
names a window type or calls the program-wide user-interface host, and
neither the engine nor the build's outputs go through the deck to the window
(its Host() or its CanvasView()). Nor is a build's state lent to the deck for
the while it runs: a line reads and changes the state of the line context it
is handed (deck/u_LineContext.h), so that what the windows read of the deck
while a build lets their events in is the deck's own.
Usage: check_build_seam.py <src folder>; prints every offending line and exits 1.
"""
import os
import re
import sys

EVERYWHERE = [
    (re.compile(r"\bUiHost\s*\(\s*\)|\bSetUiHost\s*\("), "calls the program-wide user-interface host"),
    (re.compile(r"\bTfrm\w+|\bQ(Widget|Dialog|MessageBox|MainWindow|Application|ProgressBar)\b|<QtWidgets"),
     "names a window type"),
    (re.compile(r"\b(TDrawingScope|TLendable|SetValuesTarget|SetRangeTarget|SetPlacement)\b"),
     "lends a build's state to the deck"),
]
ENGINE_ONLY = [
    (re.compile(r"(\.|->)\s*Host\s*\(\s*\)"), "reaches the window through the deck's Host()"),
    (re.compile(r"(\.|->)\s*CanvasView\s*\(\s*\)"), "reaches the canvas view through the deck"),
]
COMMENT = re.compile(r"//.*?$|/\*.*?\*/|\"(?:\\.|[^\"\\])*\"", re.S | re.M)


def code_of(text):
    # Comments go, string texts stay empty: a message may name anything.
    return COMMENT.sub(lambda m: '""' if m.group(0).startswith('"') else "\n" * m.group(0).count("\n"), text)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "src"
    errors = []
    for floor, rules in (("engine", EVERYWHERE + ENGINE_ONLY), ("deck", EVERYWHERE), ("output", ENGINE_ONLY)):
        for folder, _, names in sorted(os.walk(os.path.join(root, floor))):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp", ".inc")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for number, line in enumerate(code_of(text).split("\n"), 1):
                    for pattern, what in rules:
                        if pattern.search(line):
                            errors.append(f"{os.path.relpath(path, root)}:{number}: {what}: {line.strip()}")
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
