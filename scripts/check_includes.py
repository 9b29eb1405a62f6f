#!/usr/bin/env python3
"""Checks that every #include "..." of the game folders goes the allowed way.

Folders are ordered platform < engine (with engine/scenery, engine/shell) < race < player < app, with
QUIMCommon/NVQ above platform and below race; a folder's rooms (race/frame, race/audio ...) belong to it. A
folder includes its own folder and the lower ones; it reaches a higher folder only through that folder's
services headers. platform/ includes nothing of the game, and race/ and engine/ include nothing of player/: the
race declares what it uses of the player in race/FrontEnd.h and player/ defines it. tools/ and demo/ (the demo generators) include the
game folders, each other and themselves, but not app/.

The services headers are read from the repository's map, docs/ARCHITECTURE.md: the backticked paths in the
first column of its table headed "services header".

Usage: check_includes.py [ROOT]   (ROOT: the repository, default the current directory)
Prints one line per wrong include (file:line: what and which rule) and exits 1 if there is any; exits 2 when
ROOT holds no platform/ folder or the map or its services-header table is missing.
"""
import os
import re
import sys

# Each game folder, lowest first, and the folders it may include directly (besides itself).
MAY_INCLUDE = {
    "platform": set(),
    "engine": {"platform"},
    "QUIMCommon": {"platform"},
    "race": {"platform", "engine", "QUIMCommon"},
    "player": {"platform", "engine", "QUIMCommon", "race"},
    "app": {"platform", "engine", "QUIMCommon", "race", "player"},
}
# The map that names the headers through which lower folders reach a higher one (what the higher folder
# offers the others), and the heading of the first column of its table of them.
SERVICES_DOC = "docs/ARCHITECTURE.md"
SERVICES_COLUMN = "services header"
# Folders whose headers lower folders may not see even through services headers.
SEALED = {"platform"}
# Lower folders and the higher folders whose headers they include none of, services headers included: the
# race declares what it uses of the player in race/FrontEnd.h, and player/ defines it.
NO_HEADERS_OF = {"engine": {"player"}, "race": {"player"}}
# Folders outside the game library and the folders they may include: the tool and the demo generators use
# every game folder but the program entry.
OUTSIDE_GAME = {
    "tools": {"platform", "engine", "QUIMCommon", "race", "player", "tools", "demo"},
    "demo": {"platform", "engine", "QUIMCommon", "race", "player", "tools", "demo"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".inl")
BACKTICKED = re.compile(r"`([^`]+)`")


class MapError(Exception):
    """The map or its services-header table is missing or names no header."""


def table_cells(line):
    """The cells of a Markdown table row, or None when the line is not one."""
    line = line.strip()
    if not line.startswith("|"):
        return None
    return [cell.strip() for cell in line.strip("|").split("|")]


def read_services_headers(root):
    """The services headers the map under root lists: every backticked path in the first column of the
    rows of its table headed "services header" (the first such table)."""
    path = os.path.join(root, SERVICES_DOC)
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as error:
        raise MapError("%s cannot be read (%s): it lists the services headers" %
                       (SERVICES_DOC, error.strerror or error))
    for start, line in enumerate(lines):
        cells = table_cells(line)
        if cells and cells[0].lower() == SERVICES_COLUMN:
            break
    else:
        raise MapError('%s has no table of services headers (a table whose first column is headed "%s")' %
                       (SERVICES_DOC, SERVICES_COLUMN))
    headers = set()
    for line in lines[start + 2:]:  # past the header row and its --- row
        cells = table_cells(line)
        if cells is None:
            break
        headers.update(h for h in BACKTICKED.findall(cells[0]) if "/" in h)
    if not headers:
        raise MapError("%s:%d: the table of services headers names no header" % (SERVICES_DOC, start + 1))
    return headers


def allowed_text(folder):
    return ", ".join(f for f in MAY_INCLUDE if f == folder or f in MAY_INCLUDE[folder])


def check_include(folder, target, services):
    """The rule an include of target from folder breaks, or None when it is allowed; services: the services
    headers."""
    top = target.split("/", 1)[0]
    if folder in OUTSIDE_GAME:
        if top in OUTSIDE_GAME[folder]:
            return None
        if top == "app":
            return "%s may include every game folder but app (the program entry)" % folder
        folders = ", ".join(sorted(OUTSIDE_GAME[folder]))
        return "includes must name a folder from the repository root (%s)" % folders
    if top not in MAY_INCLUDE:
        return "includes must name a game folder from the repository root (%s)" % ", ".join(MAY_INCLUDE)
    if top == folder or top in MAY_INCLUDE[folder]:
        return None
    if top in NO_HEADERS_OF.get(folder, ()):
        return "%s includes no %s header, services headers included (race/FrontEnd.h declares what the race " \
            "uses of the player)" % (folder, top)
    if target in services and folder not in SEALED:
        return None
    if folder in SEALED:
        return "%s includes nothing of the game" % folder
    offered = sorted(h for h in services if h.startswith(top + "/"))
    through = " or ".join(offered) if offered else "no services header"
    return "%s may include %s; %s only through %s" % (folder, allowed_text(folder), top, through)


def check_tree(root, services=None):
    """Every wrong include under root, as (path, line, target, rule), in path and line order. The services
    headers are the map's under root unless given; MapError when they cannot be read."""
    if services is None:
        services = read_services_headers(root)
    faults = []
    for folder in sorted(set(MAY_INCLUDE) | set(OUTSIDE_GAME)):
        base = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="latin-1") as f:
                    for number, text in enumerate(f, 1):
                        m = INCLUDE.match(text)
                        if not m:
                            continue
                        rule = check_include(folder, m.group(1), services)
                        if rule:
                            faults.append((os.path.relpath(path, root), number, m.group(1), rule))
    return faults


def main(argv):
    root = argv[1] if len(argv) > 1 else "."
    if not os.path.isdir(os.path.join(root, "platform")):
        print("check_includes: %s holds no platform/ folder" % root, file=sys.stderr)
        return 2
    try:
        faults = check_tree(root)
    except MapError as error:
        print("check_includes: %s" % error, file=sys.stderr)
        return 2
    for path, number, target, rule in faults:
        print('%s:%d: includes "%s": %s' % (path, number, target, rule))
    if faults:
        print("%d include(s) against the folder order" % len(faults))
        return 1
    print("includes follow the folder order")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
