#!/usr/bin/env python3
"""Checks the include rules of docs/ARCHITECTURE.md against the code in src/.

The layers table names, for every folder of src/, the folders it may include. Each
#include "folder/..." of a file in src/ must be its own folder, one its row names, or a
listed exception; "platform (no screen)" allows only the listed platform headers. The
table itself must name every folder and only folders further down it, so that no folder
includes one above it. Prints every breach and exits 1 when there is one.

Usage: check_includes.py [REPOSITORY]   (default: the repository this script is in)
"""
import os
import re
import sys

PROGRAMS = "(programs)"
NO_SCREEN = "platform (no screen)"


def section(text, name):
    match = re.search(r"<!-- %s:begin -->(.*?)<!-- %s:end -->" % (name, name), text, re.S)
    if not match:
        raise SystemExit("docs/ARCHITECTURE.md has no %s section" % name)
    return match.group(1)


def table_rows(block):
    rows = []
    for line in block.splitlines():
        line = line.strip()
        if not line.startswith("|") or set(line) <= set("|-: "):
            continue
        rows.append([cell.strip() for cell in line.strip("|").split("|")])
    return rows[1:]  # without the heading


def read_rules(architecture):
    order, allowed, no_screen_only = [], {}, set()
    for folder, _, may in table_rows(section(architecture, "include-rules")):
        folder = folder.rstrip("/")
        order.append(folder)
        allowed[folder] = set()
        for name in filter(None, (n.strip() for n in may.split(","))):
            if name == NO_SCREEN:
                allowed[folder].add("platform")
                no_screen_only.add(folder)
            else:
                allowed[folder].add(name.rstrip("/"))
    no_screen = set(re.findall(r"`([^`]+)`", section(architecture, "platform-no-screen")))
    exceptions = {(row[0], row[1]) for row in table_rows(section(architecture, "include-exceptions"))}
    return order, allowed, no_screen_only, no_screen, exceptions


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    with open(os.path.join(root, "docs", "ARCHITECTURE.md"), encoding="utf-8") as f:
        order, allowed, no_screen_only, no_screen, exceptions = read_rules(f.read())
    src = os.path.join(root, "src")
    problems = []

    folders = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
    for folder in folders:
        if folder not in allowed:
            problems.append("the table has no row for src/%s/" % folder)
    for folder in order:
        if folder != PROGRAMS and folder not in folders:
            problems.append("the table names src/%s/, which does not exist" % folder)
        below = set(order[order.index(folder) + 1:])
        for name in sorted(allowed[folder] - below):
            problems.append("%s may include %s, which is not further down the table" %
                            (folder, name))

    include = re.compile(r'^\s*#\s*include\s+"([^"/]+)/([^"]+)"')
    used_exceptions = set()
    for directory, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(directory, name)
            relative = os.path.relpath(path, root)
            inside = os.path.relpath(directory, src)
            folder = PROGRAMS if inside == "." else inside.split(os.sep)[0]
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    match = include.match(line)
                    if not match or match.group(1) == folder:
                        continue
                    target, header = match.group(1), match.group(2)
                    included = "%s/%s" % (target, header)
                    if (relative, included) in exceptions:
                        used_exceptions.add((relative, included))
                        continue
                    if target not in allowed.get(folder, set()):
                        problems.append("%s:%d: %s/ may not include %s" %
                                        (relative, number, folder, included))
                    elif (target == "platform" and folder in no_screen_only and
                          header not in no_screen):
                        problems.append("%s:%d: %s/ may include only the no-screen platform "
                                        "headers, not %s" % (relative, number, folder, included))
    for relative, included in sorted(exceptions - used_exceptions):
        problems.append("the exception %s -> %s is no longer needed" % (relative, included))

    for problem in problems:
        print(problem)
    if problems:
        return 1
    print("include rules hold: %d folders" % len(order))
    return 0


if __name__ == "__main__":
    sys.exit(main())
