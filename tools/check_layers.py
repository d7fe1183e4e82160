#!/usr/bin/env python3
"""Fails when a source file includes a header of a higher floor.

The program is built in floors, one folder each, from the ground up; a file
may include headers of its own floor and of the floors below it. A call that
must go up passes through an interface owned by the lower floor.
Usage: check_layers.py <src folder>; prints every upward include and exits 1.
"""
import os
import re
import sys

# Ground first. Files directly under src/ (main.cpp) stand above every floor.
FLOORS = [
    "resources",
    "foundation",
    "platform",
    "deck",
    "linkdata",
    "playtest/model",
    "engine/cardloop",
    "engine/validate",
    "engine/textimage/text",
    "engine/shapes",
    "engine/textimage/image",
    "engine/textimage/image/vectorkit",
    "engine/labels",
    "engine/textimage/html",
    "output",
    "export",
    "playtest/sim",
    "app",
    "ui",
    "visual",
    "playtest",
    "mainwindow",
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def floor_of(path):
    folder = os.path.dirname(path)
    return FLOORS.index(folder) if folder in FLOORS else None


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "src"
    sources = {}
    for folder, _, names in os.walk(root):
        for name in names:
            if name.endswith((".h", ".cpp", ".inc")):
                path = os.path.relpath(os.path.join(folder, name), root)
                sources[path] = os.path.join(folder, name)
    errors = []
    for path, full in sorted(sources.items()):
        here = floor_of(path)
        if os.path.dirname(path) and here is None:
            errors.append(f"{path}: the folder {os.path.dirname(path)} has no floor")
            continue
        if here is None:
            continue
        with open(full, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for m in INCLUDE.finditer(text):
            target = os.path.normpath(os.path.join(os.path.dirname(path), m.group(1)))
            if target not in sources:
                target = m.group(1)
            if target not in sources:
                continue
            there = floor_of(target)
            if there is not None and there > here:
                line = text.count("\n", 0, m.start()) + 1
                errors.append(f"{path}:{line}: includes {target} from the higher floor {FLOORS[there]}")
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
