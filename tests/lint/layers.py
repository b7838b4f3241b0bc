#!/usr/bin/env python3
"""Every quoted #include under src/ against the layer map in src/README.md.

All folders share the src/ include root, so the compiler finds an upward
include as readily as a downward one and the link does not notice either; this
check is what keeps the layers. It fails on: an include of a folder that the
including folder's row does not list, a row that uses a row below it (which
would allow a loop), a folder of src/ with no row, and an include it cannot
place.
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2])
src = root / "src"
readme = (src / "README.md").read_text()

row = re.compile(r"^\| `([^`]+)` \|.*\|([^|]*)\|\s*$")
layers = {}  # folder -> set of folders it may use
order = []
for line in readme.splitlines():
    match = row.match(line)
    if match:
        folder, uses = match.group(1), re.findall(r"`([^`]+)`", match.group(2))
        layers[folder] = set(uses)
        order.append(folder)

faults = []

if not order:
    faults.append("src/README.md: no layer table found")
for index, folder in enumerate(order):
    for used in layers[folder]:
        if used not in order[:index]:
            faults.append(f"src/README.md: `{folder}` uses `{used}`, which is not a row above it")

folders = {p.name for p in src.iterdir() if p.is_dir()} | {"."}
for folder in sorted(folders - set(layers)):
    faults.append(f"src/{folder}/: no row in the layer map of src/README.md")

include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp"))
for path in files:
    relative = path.relative_to(src).as_posix()
    folder = path.parent.relative_to(src).as_posix()
    for name in include.findall(path.read_text(errors="replace")):
        if (src / name).is_file():
            target = pathlib.PurePosixPath(name).parent.as_posix()
        elif (path.parent / name).is_file():
            target = folder
        else:
            faults.append(f"src/{relative}: #include \"{name}\" names no file under src/")
            continue
        if target == folder or target in layers.get(folder, set()):
            continue
        faults.append(f"src/{relative}: #include \"{name}\": `{folder}` may not use `{target}`")

for fault in faults:
    print(fault)
if faults:
    sys.exit(1)
print(f"{len(files)} files in {len(order)} layers checked: every include points down")
