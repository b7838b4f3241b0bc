#!/usr/bin/env python3
"""The process-wide objects: all defined in src/main/ProcessObjects.cpp, in the documented order.

C++ orders the construction of static objects only within one translation
unit: objects of one file are built in the order they are defined, and those
of different files in an order the linker picks. So the order the game
documents holds exactly when every object declared `extern` under src/ is
defined in that one file, in that order, and in no other file; this check
reads the sources for that. Destruction runs in the reverse order.
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2])
src = root / "src"
home = src / "main" / "ProcessObjects.cpp"

# Construction order: first the folder every file is read from, then the constant-initialised plain values the others
# may use while they are built, then the documented order, then the sound
# system, which nothing above uses while it is built or destroyed.
expected = [
    "gameFolder",
    "systemSettings", "nextEntityId", "worldBody", "targetShip",
    "gameSettings",
    "arena", "blackHole",
    "hudFont", "hudLabel", "guiOverlay", "menuPicture", "winPicture",
    "keyboardMouseController", "joystickController",
    "eventSource",
    "windowManager",
    "fileSystem",
    "display",
    "textureManager", "fontManager",
    "stateMachine",
    "playState",
    "entityRegistry", "collisionPass", "gameWorld",
    "particleSettings",
    "playerSettings", "settingsScreen", "replaysScreen",
    "soundSystem",
]

extern = re.compile(r"^extern\s+(?!\"C\")[\w:<>, ]+?[\s*&]+(\w+)\s*;", re.MULTILINE)
declared = {}
for header in sorted(src.rglob("*.h")):
    for name in extern.findall(header.read_text()):
        declared[name] = header.relative_to(src).as_posix()


def definitions(text):
    """Names of declared objects defined at file scope, in the order of the text."""
    found = []
    for line in text.splitlines():
        match = re.match(r"^(?!extern\b|return\b|using\b|typedef\b)[A-Za-z_][\w:<>, ]*?[\s*&]+(\w+)\s*[;({=]", line)
        if match and match.group(1) in declared:
            found.append(match.group(1))
    return found


faults = []
defined = definitions(home.read_text())
if defined != expected:
    faults.append("src/main/ProcessObjects.cpp defines, in order:\n  " + " ".join(defined) +
                  "\nexpected:\n  " + " ".join(expected))
for name in sorted(set(declared) - set(expected)):
    faults.append(f"src/{declared[name]}: `{name}` is declared extern but has no place in the order")
for source in sorted(src.rglob("*.cpp")):
    if source == home:
        continue
    for name in definitions(source.read_text()):
        faults.append(f"src/{source.relative_to(src).as_posix()}: defines the process-wide `{name}`")

for fault in faults:
    print(fault)
if faults:
    sys.exit(1)
print(f"{len(expected)} process-wide objects, all in src/main/ProcessObjects.cpp, in order")
