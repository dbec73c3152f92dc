#!/usr/bin/env python3
"""Checks that includes run downward only: every folder includes only the
folders below it (see CONTRIBUTING.md), and the core folders include no Qt.
Usage: scripts/check-layers.py [SOURCE_DIR]. Exit status 1 on a violation."""
import os
import re
import sys

CORE = ["platform", "definitions", "message", "pattern", "formats", "checking", "sources", "report",
        "session", "tabletools", "cli"]
_GROUND = ["definitions", "message", "pattern", "formats", "platform"]
_CORE_ALL = ["tabletools", "session", "report", "sources", "checking"] + _GROUND
BELOW = {
    "platform": [],
    "definitions": ["platform"],
    "message": ["platform"],
    "pattern": ["platform"],
    "formats": ["platform"],
    "checking": ["definitions", "message", "pattern", "platform"],
    "sources": ["definitions", "message", "formats", "platform"],
    # What is written out stands on floors 1 to 3; the session (the log
    # settings) and the table tools (the explain text) write through it.
    "report": ["sources", "checking"] + _GROUND,
    "session": ["report", "sources", "checking"] + _GROUND,
    "tabletools": ["report", "sources", "checking"] + _GROUND,
    "cli": _CORE_ALL,
    "gui/common": _CORE_ALL,
    "gui/messages": ["gui/common"] + _CORE_ALL,
    "gui/actions": ["gui/common"] + _CORE_ALL,
    "gui/replay": ["gui/common"] + _CORE_ALL,
    "gui/main": ["gui/messages", "gui/actions", "gui/replay", "gui/common"] + _CORE_ALL,
}
FOLDERS = sorted(BELOW, key=len, reverse=True)
INCLUDE = re.compile(r'\s*#\s*include\s+([<"])([^">]+)[">]')


def folder_of(path):
    for name in FOLDERS:
        if path.startswith(name + "/"):
            return name
    return None


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    violations = 0
    for name in FOLDERS:
        top = os.path.join(root, name)
        if not os.path.isdir(top):
            continue
        for entry in sorted(os.listdir(top)):
            if not entry.endswith((".h", ".cpp")):
                continue
            path = name + "/" + entry
            with open(os.path.join(top, entry), encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    kind, included = match.groups()
                    if kind == "<":
                        if name in CORE and included.startswith("Q"):
                            print(f"{path}:{number}: Qt in a core folder: <{included}>")
                            violations += 1
                        continue
                    target = folder_of(included)
                    if target is not None and target != name and target not in BELOW[name]:
                        print(f"{path}:{number}: {name} includes {target} above it: {included}")
                        violations += 1
    print(f"{violations} include(s) running up a layer")
    return 1 if violations else 0


if __name__ == "__main__":
    sys.exit(main())
