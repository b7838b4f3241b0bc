#!/usr/bin/env python3
"""Measures screenshots of the game for the end-to-end scripts.

    picture.py count FILE KIND X0 Y0 X1 Y1     pixels of KIND in the box
    picture.py query FILE Q...                 several measures of one picture, one a line:
                                               Q is count:KIND:X0,Y0,X1,Y1 or
                                               centroid:KIND:X0,Y0,X1,Y1
    picture.py centroid FILE KIND X0 Y0 X1 Y1  "x y n": where KIND's pixels are
    picture.py diff FILE1 FILE2                mean absolute difference, 0 to 255
    picture.py size FILE                       "width height"
    picture.py bolts FILE                      "up down left right": the first
                                               player's bolts around its ship

Boxes are fractions of the picture's width and height (0 to 1). KIND is one
of the colour classes below, each matching the lines of one kind of art of
the default content. Pictures are read through ImageMagick as binary PPM.
"""
import subprocess
import sys

KINDS = {
    # the first player's ship and shots: light cyan
    "cyan": lambda r, g, b: r < 140 and g > 170 and b > 190,
    # the first player's ship alone: its lines are purer than the bolts
    "ship": lambda r, g, b: r < 100 and g > 170 and b > 190,
    # the first player's bolts: pale cyan to white, bluer than the stars
    "bolt": lambda r, g, b: g > 190 and b > 200 and b - r > 40,
    # the raiders and their shots: red, orange, yellow, pink lines
    "warm": lambda r, g, b: r > 200 and g < 220 and b < 150 and r - b > 80,
    # the second player's ship (and health pickups): green
    "green": lambda r, g, b: g > 190 and r < 170 and b < 170,
    # the menu's call to start: yellow
    "yellow": lambda r, g, b: r > 200 and g > 170 and b < 110,
    # anything bright
    "bright": lambda r, g, b: r + g + b > 500,
    # light and colourless: untextured quads, white or under a tint of
    # alpha; the art has little of it beyond the stars
    "plain": lambda r, g, b: min(r, g, b) > 120 and max(r, g, b) - min(r, g, b) < 25,
}


def read(path):
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                          capture_output=True).stdout
    # Header: P6, width, height, maxval, each separated by whitespace.
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6":
        raise SystemExit(f"{path}: not a colour picture")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:]


def pixels(picture, kind, box):
    width, height, rgb = picture
    match = KINDS[kind]
    x0, y0 = int(box[0] * width), int(box[1] * height)
    x1, y1 = int(box[2] * width), int(box[3] * height)
    for y in range(y0, y1):
        row = rgb[(y * width + x0) * 3:(y * width + x1) * 3]
        for x, r, g, b in zip(range(x0, x1), row[0::3], row[1::3], row[2::3]):
            if match(r, g, b):
                yield x, y


def count(found):
    return sum(1 for _ in found)


def centroid(found):
    """ "x y n": the mean position of the pixels found, and how many."""
    found = list(found)
    if not found:
        return "0 0 0"
    return (f"{sum(p[0] for p in found) // len(found)} {sum(p[1] for p in found) // len(found)} "
            f"{len(found)}")


def bolts_around_ship(picture):
    """Bolt pixels above, below, left and right of the ship, outside its
    shield: the ship is where its pure cyan lines are, inside the corner
    boxes of the head-up frame."""
    width, height, _ = picture
    field = [0.05, 0.15, 0.95, 0.9]
    ship = list(pixels(picture, "ship", field))
    if not ship:
        return "0 0 0 0"
    sx = sum(p[0] for p in ship) / len(ship)
    sy = sum(p[1] for p in ship) / len(ship)
    clear = (width / 9) ** 2  # beyond the shield, whatever the window's size
    sides = {"up": 0, "down": 0, "left": 0, "right": 0}
    for x, y in pixels(picture, "bolt", field):
        dx, dy = x - sx, y - sy
        if dx * dx + dy * dy < clear:
            continue
        if abs(dy) > abs(dx):
            sides["up" if dy < 0 else "down"] += 1
        else:
            sides["left" if dx < 0 else "right"] += 1
    return " ".join(str(sides[k]) for k in ("up", "down", "left", "right"))


def main(args):
    command = args[0]
    if command == "count":
        print(count(pixels(read(args[1]), args[2], [float(v) for v in args[3:7]])))
    elif command == "query":
        picture = read(args[1])
        for query in args[2:]:
            measure, kind, box = query.split(":")
            found = pixels(picture, kind, [float(v) for v in box.split(",")])
            print(count(found) if measure == "count" else centroid(found))
    elif command == "centroid":
        print(centroid(pixels(read(args[1]), args[2], [float(v) for v in args[3:7]])))
    elif command == "diff":
        w1, h1, a = read(args[1])
        w2, h2, b = read(args[2])
        if (w1, h1) != (w2, h2):
            print(255)
        else:
            print(sum(abs(x - y) for x, y in zip(a, b)) / len(a))
    elif command == "bolts":
        print(bolts_around_ship(read(args[1])))
    elif command == "size":
        width, height, _ = read(args[1])
        print(width, height)
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
