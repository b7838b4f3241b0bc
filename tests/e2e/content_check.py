#!/usr/bin/env python3
"""Checks the staged default game content in a run directory:

- sysconfig.ini: every binding names a real key, the bindings are distinct,
  movement is on W A S D, the data location exists;
- config.ini and particle.ini: every section and key the game reads is there
  (through parent inheritance, as the game resolves it), the teams line up,
  every shot has a positive mass;
- every texture they name is in data.zip and in data/, decodes as a PNG of
  power-of-two size, with alpha for sprites and without it for the floors;
- every sound file they name is a 16-bit 44100 Hz WAV in the run directory,
  every music file an Ogg Vorbis stream at 44100 Hz (sox reads them);
- the font file parses: length field, zlib payload, sizes, advances.

    content_check.py RUN_DIR
"""
import os
import struct
import subprocess
import sys
import zipfile
import zlib

failures = []


def fail(message):
    failures.append(message)


# ------------------------------------------------------------------ INI files
class Ini:
    """The game's INI rules: ';' comments, [name] or [parent/name] headers,
    key=value with blanks trimmed, look-ups that follow `parent`."""

    def __init__(self, path):
        self.sections = {}
        current = None
        with open(path, encoding="latin-1") as f:
            for line in f:
                line = line.rstrip("\n").rstrip("\r").split(";", 1)[0]
                if not line.strip(" \t"):
                    continue
                stripped = line.lstrip(" \t")
                if stripped.startswith("[") and "]" in stripped:
                    name = stripped[1 : stripped.index("]")].strip(" \t")
                    if "/" in name:
                        parent, name = (p.strip(" \t") for p in name.split("/", 1))
                        self.sections[name] = {"parent": parent}
                    else:
                        self.sections.setdefault(name, {})
                    current = self.sections[name]
                    continue
                if "=" not in line:
                    fail(f"{path}: line without '=': {line!r}")
                    continue
                key, value = line.split("=", 1)
                if current is None:
                    fail(f"{path}: key before the first section: {line!r}")
                    continue
                current[key.strip(" \t")] = value.strip(" \t")

    def get(self, section, key):
        seen = set()
        while section in self.sections and section not in seen:
            seen.add(section)
            values = self.sections[section]
            if key in values:
                return values[key]
            section = values.get("parent")
        return None


def key_names():
    names = {8: "Bksp", 9: "Tab", 12: "Clear", 13: "Enter", 19: "Pause", 27: "Esc", 32: "Spc",
             127: "Del", 266: "Keypad .", 267: "Keypad \\", 268: "Keypad *", 269: "Keypad -",
             270: "Keypad +", 271: "Keypad Enter", 272: "Keypad =", 273: "Up", 274: "Down",
             275: "Right", 276: "Left", 277: "Ins", 278: "Home", 279: "End", 280: "Pg Up",
             281: "Pg Dn", 300: "Num Lock", 301: "Caps Lock", 302: "Scroll Lock", 303: "R Shft",
             304: "L Shft", 305: "R Ctrl", 306: "L Ctrl", 307: "R Alt", 308: "L Alt",
             309: "R Meta", 310: "L Meta", 311: "L Win", 312: "R Win", 313: "Alt Gr", 315: "Help",
             316: "Print", 317: "Sys Req", 318: "Break", 324: "L Mouse", 325: "Mid Mouse",
             326: "R Mouse", 327: "MWheel Up", 328: "MWheel Dn"}
    for code in list(range(33, 37)) + list(range(38, 65)) + list(range(91, 123)):
        names[code] = chr(code).upper()
    for digit in range(10):
        names[256 + digit] = f"Keypad {digit}"
    for n in range(1, 16):
        names[281 + n] = f"F{n}"
    return {name.lower(): code for code, name in names.items()}


def check_sysconfig(run):
    ini = Ini(os.path.join(run, "sysconfig.ini"))
    for key in ("width", "height", "samples", "fullscreen", "vsync"):
        if ini.get("video", key) is None:
            fail(f"sysconfig.ini: video {key} missing")
    codes = key_names()
    actions = ["up", "down", "left", "right", "togglePlayer2", "pause", "slowmo", "restart",
               "quit", "screenshot"]
    bound = {}
    for action in actions:
        name = (ini.get("keys", action) or "").strip().lower()
        if name not in codes:
            fail(f"sysconfig.ini: {action} names no key: {name!r}")
        else:
            bound[action] = codes[name]
    if len(set(bound.values())) != len(bound):
        fail(f"sysconfig.ini: two actions share a key: {bound}")
    if [bound.get(a) for a in ("up", "left", "down", "right")] != [ord(c) for c in "wasd"]:
        fail("sysconfig.ini: movement is not on W A S D")
    for key in ("shake_decay", "shake_smooth", "shake_scale"):
        value = float(ini.get("system", key) or 0)
        if not 0 < value <= (1 if key != "shake_scale" else 10) or (key == "shake_decay" and value >= 1):
            fail(f"sysconfig.ini: system {key} = {value} is out of range")
    data = ini.get("system", "data") or ""
    if not os.path.exists(os.path.join(run, data)):
        fail(f"sysconfig.ini: data location {data!r} does not exist in {run}")
    return data


# ------------------------------------------------------------------ files
def png_info(blob):
    """Decodes enough of a PNG to prove it is whole: width, height, colour type."""
    if blob[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(blob):
        length, kind = struct.unpack(">I4s", blob[pos : pos + 8])
        body = blob[pos + 8 : pos + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack(">I", blob[pos + 8 + length : pos + 12 + length])[0]:
            raise ValueError(f"bad CRC in {kind!r}")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour = header[:4]
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(idat)
    if depth != 8 or len(raw) != height * (1 + width * channels):
        raise ValueError("pixel data does not match the header")
    return width, height, channels


def is_power_of_two(n):
    return n > 0 and n & (n - 1) == 0


TEXTURE_KEYS = [("GUI", "overlayage"), ("Menu", "frame1"), ("Win", "frame1"),
                ("Level 1", "floor1"), ("Level 1", "floor2"), ("BlackHole", "texture"),
                ("Health", "icon"), ("Player1", "shieldTex"), ("Player2", "shieldTex")]
SHIPS = ["Player1", "Player2", "Enemy", "Enemy2", "Enemy3", "Enemy4"]
SHOTS = ["Normal Shot", "Big Shot", "Enemy Normal Shot", "Enemy Big Shot"]
SHOT_KEYS = ["size", "texture", "damage", "impulse", "bounces", "ttl", "hurts", "rotates",
             "rocket", "explodes", "velocity", "sound", "volume", "mass", "rate"]
for ship in SHIPS:
    TEXTURE_KEYS += [(ship, "swtop"), (ship, "swmiddle")]
TEXTURE_KEYS += [(shot, "texture") for shot in SHOTS]
OPAQUE = {("Level 1", "floor1"), ("Level 1", "floor2")}


def check_config(run):
    ini = Ini(os.path.join(run, "config.ini"))
    particles = Ini(os.path.join(run, "particle.ini"))
    textures = [(ini, s, k) for s, k in TEXTURE_KEYS]
    textures += [(particles, s, "texture") for s in ("Ship Explode", "Shockwave")]
    sounds = [ini.get("Menu", "music"), ini.get("Level 1", "music")]
    for section in ("Menu", "Level 1"):
        if not 0 < float(ini.get(section, "volume") or 0) <= 1:
            fail(f"config.ini: {section} volume is not in (0, 1]")
    if float(ini.get("BlackHole", "strength") or 0) <= 0:
        fail("config.ini: BlackHole strength missing")
    teams = {}
    for ship in SHIPS:
        for key in ("team", "hitpoints", "deathSound"):
            if ini.get(ship, key) is None:
                fail(f"config.ini: {ship} {key} missing")
        teams[ship] = int(ini.get(ship, "team") or 0)
        if float(ini.get(ship, "hitpoints") or 0) <= 0:
            fail(f"config.ini: {ship} has no hit points")
        sounds.append(ini.get(ship, "deathSound"))
    players = {teams["Player1"], teams["Player2"]}
    enemies = {teams[e] for e in SHIPS[2:]}
    if len(players) != 1 or len(enemies) != 1 or players == enemies:
        fail(f"config.ini: teams do not split players from enemies: {teams}")
    hitpoints = [float(ini.get(e, "hitpoints") or 0) for e in SHIPS[2:]]
    if len(set(hitpoints)) != 4:
        fail(f"config.ini: the four enemy kinds should differ in hit points: {hitpoints}")
    for shot in SHOTS:
        for key in SHOT_KEYS:
            if ini.get(shot, key) is None:
                fail(f"config.ini: {shot} {key} missing")
        if float(ini.get(shot, "mass") or 0) <= 0:
            fail(f"config.ini: {shot} mass must be positive")
        if float(ini.get(shot, "rate") or 0) <= 0:
            fail(f"config.ini: {shot} rate must be positive")
        target = enemies if not shot.startswith("Enemy") else players
        if int(ini.get(shot, "hurts") or 0) not in target:
            fail(f"config.ini: {shot} hurts the wrong team")
        sounds.append(ini.get(shot, "sound"))
    if ini.get("Enemy Normal Shot", "rocket") == "1" or ini.get("Enemy Big Shot", "rocket") == "1":
        fail("config.ini: enemy rockets pass through player ships and could never hit")
    for key in ("size", "icon", "affects", "amount", "uses", "ttl"):
        if ini.get("Health", key) is None:
            fail(f"config.ini: Health {key} missing")
    if int(ini.get("Health", "affects") or 0) not in players:
        fail("config.ini: Health does not heal the players")
    for section in ("Ship Explode", "Shockwave"):
        for key in ("count", "size", "speed_min", "speed_max", "ttl_min", "ttl_max"):
            if particles.get(section, key) is None:
                fail(f"particle.ini: {section} {key} missing")
        count = int(particles.get(section, "count") or 0)
        if not 8 <= count <= 64:
            fail(f"particle.ini: {section} count {count} is not between 8 and 64")
    return textures, sounds


def check_textures(run, data, textures):
    archive = zipfile.ZipFile(os.path.join(run, data)) if data.endswith(".zip") else None
    entries = {n.lower(): n for n in archive.namelist()} if archive else {}
    for doc, section, key in textures:
        name = doc.get(section, key)
        where = f"{section} {key}"
        if not name:
            fail(f"{where}: no texture named")
            continue
        loose = os.path.join(run, "data", name)
        if archive is not None and name.lower() not in entries:
            fail(f"{where}: {name} is not in {data}")
            continue
        blob = archive.read(entries[name.lower()]) if archive else open(loose, "rb").read()
        if not os.path.isfile(loose) or open(loose, "rb").read() != blob:
            fail(f"{where}: data/{name} is missing or differs from the archive")
        try:
            width, height, channels = png_info(blob)
        except (ValueError, zlib.error, struct.error, TypeError) as error:
            fail(f"{where}: {name} does not decode: {error}")
            continue
        if not (is_power_of_two(width) and is_power_of_two(height)):
            fail(f"{where}: {name} is {width}x{height}, not a power of two")
        wanted = 3 if (section, key) in OPAQUE else 4
        if channels != wanted:
            fail(f"{where}: {name} has {channels} channels, wants {wanted}")
    return archive


def check_sounds(run, sounds):
    for name in sounds:
        path = os.path.join(run, name or "")
        if not name or not os.path.isfile(path):
            fail(f"sound file missing: {name!r}")
            continue
        def soxi(flag):
            return subprocess.run(["soxi", flag, path], capture_output=True, text=True).stdout.strip()
        kind, wanted = ("vorbis", "Ogg Vorbis") if name.endswith(".ogg") else ("wav", "16-bit WAV")
        if soxi("-t") != kind or soxi("-r") != "44100" or soxi("-s") in ("", "0"):
            fail(f"{name}: not {wanted} audio at 44100 Hz")
        elif kind == "wav" and soxi("-b") != "16":
            fail(f"{name}: not {wanted} audio at 44100 Hz")


def check_font(run, data, archive):
    blob = archive.read("eurostyle.fnt") if archive else open(os.path.join(run, "data", "eurostyle.fnt"), "rb").read()
    (length,) = struct.unpack("<I", blob[:4])
    payload = zlib.decompress(blob[4:])
    if len(payload) != length:
        fail(f"eurostyle.fnt: length field {length}, payload {len(payload)}")
    advances = struct.unpack("<128H", payload[4:260])
    baseline, field = struct.unpack("<HH", payload[260:264])
    cell = field // 16
    if cell < 16:
        fail(f"eurostyle.fnt: cells of {cell} texels")
        return
    width = 1 << (16 * cell - 1).bit_length()
    height = 1 << (8 * cell - 1).bit_length()
    if len(payload) != 264 + width * height:
        fail(f"eurostyle.fnt: {len(payload)} payload bytes, wants {264 + width * height}")
    if not 0 < baseline < cell:
        fail(f"eurostyle.fnt: baseline {baseline} outside a cell of {cell}")
    for code in range(32, 127):
        if not 0 < advances[code] <= cell:
            fail(f"eurostyle.fnt: advance of {chr(code)!r} is {advances[code]}")
    for code in range(33, 127):
        col, row = code % 16, code // 16
        ink = sum(payload[264 + (row * cell + y) * width + col * cell + x]
                  for y in range(cell) for x in range(cell))
        if ink == 0:
            fail(f"eurostyle.fnt: {chr(code)!r} has an empty cell")


def main():
    run = sys.argv[1]
    data = check_sysconfig(run)
    textures, sounds = check_config(run)
    archive = check_textures(run, data, textures)
    check_sounds(run, sounds)
    check_font(run, data, archive)
    for message in failures:
        print("FAIL", message)
    print(f"content check: {len(textures)} textures, {len(sounds)} sounds, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
