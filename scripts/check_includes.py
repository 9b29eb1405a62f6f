#!/usr/bin/env python3
"""Checks that every #include "..." of the game folders goes the allowed way.

Folders are ordered platform < engine (with engine/scenery, engine/shell) < race < player < app, with
QUIMCommon/NVQ above platform and below race. A folder includes its own folder and the lower ones; it reaches
a higher folder only through that folder's services headers. platform/ includes nothing of the game.

Usage: check_includes.py [ROOT]   (ROOT: the repository, default the current directory)
Prints one line per wrong include (file:line: what and which rule) and exits 1 if there is any.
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
# The headers through which lower folders reach a higher one (what the higher folder offers the others).
SERVICES_HEADERS = {
    "engine/EngineServices.h",
    "engine/scenery/MenuCarViewer.h",
    "race/RaceServices.h",
    "player/QUIMPlayer.h",
}
# Folders whose headers lower folders may not see even through services headers.
SEALED = {"platform"}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".inl")


def allowed_text(folder):
    return ", ".join(f for f in MAY_INCLUDE if f == folder or f in MAY_INCLUDE[folder])


def check_include(folder, target):
    """The rule an include of target from folder breaks, or None when it is allowed."""
    top = target.split("/", 1)[0]
    if top not in MAY_INCLUDE:
        return "includes must name a game folder from the repository root (%s)" % ", ".join(MAY_INCLUDE)
    if top == folder or top in MAY_INCLUDE[folder]:
        return None
    if target in SERVICES_HEADERS and folder not in SEALED:
        return None
    if folder in SEALED:
        return "%s includes nothing of the game" % folder
    services = sorted(h for h in SERVICES_HEADERS if h.startswith(top + "/"))
    through = " or ".join(services) if services else "no services header"
    return "%s may include %s; %s only through %s" % (folder, allowed_text(folder), top, through)


def check_tree(root):
    """Every wrong include under root, as (path, line, target, rule), in path and line order."""
    faults = []
    for folder in sorted(MAY_INCLUDE):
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
                        rule = check_include(folder, m.group(1))
                        if rule:
                            faults.append((os.path.relpath(path, root), number, m.group(1), rule))
    return faults


def main(argv):
    root = argv[1] if len(argv) > 1 else "."
    if not os.path.isdir(os.path.join(root, "platform")):
        print("check_includes: %s holds no platform/ folder" % root, file=sys.stderr)
        return 2
    faults = check_tree(root)
    for path, number, target, rule in faults:
        print('%s:%d: includes "%s": %s' % (path, number, target, rule))
    if faults:
        print("%d include(s) against the folder order" % len(faults))
        return 1
    print("includes follow the folder order")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
