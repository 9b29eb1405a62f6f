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

Inside race/, the rooms have an order too, read from the map's table headed "race room": its rows list the
rooms lowest first, each row one level; a row's first column names its rooms in backticks, a subfolder as
`name/` and a file of race/ itself by its name or a pattern (`GameOptions.*`). A race/ file includes race/
headers of its own level and the levels below, never of a higher one; a race/ file in no listed room, or an
include of one, is reported too.

Usage: check_includes.py [ROOT]   (ROOT: the repository, default the current directory)
Prints one line per wrong include (file:line: what and which rule) and exits 1 if there is any; exits 2 when
ROOT holds no platform/ folder or the map, its services-header table or its race-room table is missing.
"""
import fnmatch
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
# The heading of the first column of the map's table of race/'s rooms, lowest first.
ROOMS_COLUMN = "race room"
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


def read_map(root):
    """The lines of the map under root."""
    path = os.path.join(root, SERVICES_DOC)
    try:
        with open(path, encoding="utf-8") as f:
            return f.read().splitlines()
    except OSError as error:
        raise MapError("%s cannot be read (%s): it lists the services headers and the race rooms" %
                       (SERVICES_DOC, error.strerror or error))


def table_rows(lines, column, what):
    """The first column's cells of the rows of the map's first table whose first column is headed column,
    with the table's line number; MapError when the map has none."""
    for start, line in enumerate(lines):
        cells = table_cells(line)
        if cells and cells[0].lower() == column:
            break
    else:
        raise MapError('%s has no table of %s (a table whose first column is headed "%s")' %
                       (SERVICES_DOC, what, column))
    rows = []
    for line in lines[start + 2:]:  # past the header row and its --- row
        cells = table_cells(line)
        if cells is None:
            break
        rows.append(cells[0])
    return rows, start + 1


def read_race_rooms(root):
    """race/'s rooms in the map under root, as a list of levels, lowest first; each level a list of room
    names ("state/" a subfolder, "GameOptions.*" files of race/ itself)."""
    rows, line = table_rows(read_map(root), ROOMS_COLUMN, "race rooms")
    levels = [names for names in (BACKTICKED.findall(row) for row in rows) if names]
    if not levels:
        raise MapError("%s:%d: the table of race rooms names no room" % (SERVICES_DOC, line))
    return levels


def race_level(path, levels):
    """The level of a path under race/ ("race/frame/RaceFrame.h", "race/GameOptions.h") and its room's
    name, or (None, None) when no room of the levels holds it."""
    rest = path.split("/", 1)[1] if "/" in path else ""
    room = rest.split("/", 1)[0] + "/" if "/" in rest else rest
    for level, names in enumerate(levels):
        for name in names:
            if name == room or (not name.endswith("/") and "/" not in rest and fnmatch.fnmatchcase(rest, name)):
                return level, name
    return None, None


def room_order_text(levels):
    return " < ".join(", ".join(names) for names in levels)


def check_race_room(path, target, levels):
    """The rule an include of target (a race/ header) from path (a race/ file) breaks, or None."""
    level, room = race_level(path, levels)
    if level is None:
        return "the including file is in no race room of %s (%s)" % (SERVICES_DOC, room_order_text(levels))
    target_level, target_room = race_level(target, levels)
    if target_level is None:
        return "%s is in no race room of %s (%s)" % (target, SERVICES_DOC, room_order_text(levels))
    if target_level > level:
        return "race room %s includes the higher room %s; race rooms, lowest first: %s" % (
            room, target_room, room_order_text(levels))
    return None


def read_services_headers(root):
    """The services headers the map under root lists: every backticked path in the first column of the
    rows of its table headed "services header" (the first such table)."""
    rows, line = table_rows(read_map(root), SERVICES_COLUMN, "services headers")
    headers = set()
    for row in rows:
        headers.update(h for h in BACKTICKED.findall(row) if "/" in h)
    if not headers:
        raise MapError("%s:%d: the table of services headers names no header" % (SERVICES_DOC, line))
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


def check_tree(root, services=None, levels=None):
    """Every wrong include under root, as (path, line, target, rule), in path and line order. The services
    headers and the race rooms are the map's under root unless given; MapError when they cannot be read."""
    if services is None:
        services = read_services_headers(root)
    if levels is None:
        levels = read_race_rooms(root)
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
                        relative = os.path.relpath(path, root).replace(os.sep, "/")
                        if not rule and folder == "race" and m.group(1).startswith("race/"):
                            rule = check_race_room(relative, m.group(1), levels)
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
