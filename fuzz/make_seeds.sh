#!/usr/bin/env bash
# Writes the seed corpora in fuzz/corpus/<target>/: the game's own small
# content files and settings fixtures, and tiny files in every format each
# parser reads, made by outside tools (ImageMagick, sox, zip, Python's zlib
# and zipfile). Run once by hand after a build of the dev preset; the result
# is committed, so fuzzing does not depend on these tools' versions.
#   fuzz/make_seeds.sh [run dir, default build/dev/run]
set -euo pipefail
cd "$(dirname "$0")/.."
run=${1:-build/dev/run}
corpus=fuzz/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Settings: the game's three files and the parser's test fixtures.
ini=$corpus/IniDocument_fuzz
mkdir -p "$ini"
cp content/sysconfig.ini content/config.ini content/particle.ini "$ini/"
for f in tests/config/fixture/*.ini; do cp "$f" "$ini/fixture-$(basename "$f")"; done

# Fonts: the baked HUD font and two tiny ones (cells of 1 and 2 texels).
font=$corpus/FontFile_fuzz
mkdir -p "$font"
cp "$run/data/eurostyle.fnt" "$font/"
python3 - "$font" <<'PY'
import struct, sys, zlib
for width_field in (16, 32):
    cell = width_field // 16
    w, h = 16 * cell, 8 * cell
    payload = struct.pack("<i", 1) + struct.pack("<128H", *([cell] * 128))
    payload += struct.pack("<HH", cell, width_field) + bytes((x * 7) & 0xFF for x in range(w * h))
    with open(f"{sys.argv[1]}/tiny-{width_field}.fnt", "wb") as out:
        out.write(struct.pack("<I", len(payload)) + zlib.compress(payload))
PY

# Pictures: the two smallest textures and 4 x 3 pictures in every format.
image=$corpus/ImageCodec_fuzz
mkdir -p "$image"
cp "$run/data/textures/shot.png" "$run/data/textures/enemy_shot.png" "$image/"
(cd "$work" && convert -size 4x3 gradient:red-blue -alpha set -channel A -evaluate set 60% src.png)
# Each line: ImageMagick options, then the output (format prefix allowed).
while read -r line; do
    output=${line##* }
    (cd "$work" && convert src.png $line)
    cp "$work/${output#*:}" "$image/"
done <<'LIST'
PNG24:rgb.png
PNG32:rgba.png
-type Grayscale -depth 8 grey.png
-type Grayscale -depth 16 grey16.png
PNG8:palette.png
-interlace PNG PNG24:interlaced.png
-quality 90 rgb.jpg
-type Grayscale grey.jpg
-interlace JPEG progressive.jpg
-colorspace CMYK cmyk.jpg
-type TrueColor BMP3:rgb.bmp
-type Palette BMP3:palette.bmp
BMP:rgba.bmp
-flip -type TrueColor bottom-up.tga
-orient TopLeft -type TrueColorAlpha top-down.tga
-compress RLE rle.tga
rgb.ppm
grey.pgm
bits.pbm
-compress None ascii.ppm
-type TrueColor rgb.pcx
-type Palette palette.pcx
icon.ico
LIST

# Archives: the layouts the game reads, made by zip and by Python.
zips=$corpus/ZipSource_fuzz
mkdir -p "$zips" "$work/data/textures"
cp "$run/data/textures/shot.png" "$work/data/textures/"
printf 'glyphs' >"$work/data/eurostyle.fnt"
(cd "$work/data" && zip -q -X -r ../deflated.zip . && zip -q -X -0 -r ../stored.zip . &&
    zip -q -X -D ../no-folders.zip textures/shot.png eurostyle.fnt)
cp "$work/deflated.zip" "$work/stored.zip" "$work/no-folders.zip" "$zips/"
python3 - "$zips" <<'PY'
import sys, zipfile
out = sys.argv[1]
with zipfile.ZipFile(f"{out}/python.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("Textures/Shot.PNG", b"\x89PNG" + bytes(range(64)))
    z.writestr("tex.png", b"picture")
    z.writestr("tex/a.png", b"inside a folder")
    z.writestr("empty", b"")
with zipfile.ZipFile(f"{out}/empty.zip", "w") as z:
    pass
PY

# Sounds: the smallest effect, and a twentieth of a second of tone in each
# encoding the sound files may use.
sound=$corpus/SoundFile_fuzz
mkdir -p "$sound"
cp "$run/sounds/shot.wav" "$sound/"
sox -n -r 8000 -c 1 -b 16 "$work/tone.wav" synth 0.05 sine 440
# Each line: sox's output options, then the output file.
while read -r line; do
    output=${line##* }
    options=${line%"$output"}
    sox "$work/tone.wav" $options "$sound/$output"
done <<'LIST'
-b 8 -e unsigned-integer u8.wav
-b 24 -c 2 s24-stereo.wav
-e floating-point -b 32 float.wav
-c 3 three-channels.wav
-e ima-adpcm ima-adpcm.wav
-e mu-law mu-law.wav
-C 0 tone.ogg
tone.flac
tone.aiff
tone.au
LIST
# Replays: written here from docs/replay-format.md alone, not by the game's
# writer, so the seeds also check the document: an empty game, a short one
# with every kind of field, one long enough for digests, one in version 1's
# layout, and bare frames.
replays=$corpus/ReplayReader_fuzz
mkdir -p "$replays"
python3 - "$replays" <<'PY'
import struct, sys, zlib
def count(v):
    out = b""
    while v >= 0x80:
        out += bytes([(v & 0x7F) | 0x80]); v >>= 7
    return out + bytes([v])
def replay(name, frames, version=2):
    body, steps = b"", 0
    for flags, n, extra in frames:
        digests = (steps + n) // 60 - steps // 60
        body += bytes([flags]) + count(n) + extra
        body += b"".join(struct.pack("<Q", 0x1234 + steps + i) for i in range(digests))
        steps += n
    packed = zlib.compress(body, 9)
    head = b"CVRP" + struct.pack("<IIiQIQIII", version, 7, 102, 0xABCDEF, len(frames), steps,
                                 len(body), len(packed), zlib.crc32(body))
    if version >= 2:
        build = b"corvantis 0.1.0+0123456789ab"
        head += bytes([len(build)]) + build
    with open(f"{sys.argv[1]}/{name}.cvr", "wb") as out:
        out.write(head + struct.pack("<I", zlib.crc32(head)) + packed)
step = struct.pack("<f", 1 / 60)
mouse = bytes([0x17]) + struct.pack("<fffff", 1.0, 0.0, 4.5, 3.25, -1.5)
stick = bytes([0x0B]) + struct.pack("<ffff", -0.5, 0.5, 0.0, -1.0)
shake = struct.pack("<fff", 0.9, 0.5, 1.0)
replay("empty", [])
replay("short", [(0x01 | 0x02 | 0x40, 1, step + shake + mouse),
                 (0x08 | 0x10 | 0x04, 2, count(2) + stick), (0x20, 0, b""), (0x00, 1, b"")])
replay("digests", [(0x01, 1, step)] + [(0x00, 1, b"")] * 130 + [(0x02, 70, mouse)])
# Version 1, which names no build, is still read.
replay("version1", [(0x01 | 0x02, 1, step + mouse), (0x00, 60, b"")], version=1)
# Bare frames for the target to seal ('F', frame count, step count, frames).
frames = (bytes([0x03, 1]) + step + mouse + bytes([0x1C, 2, 1]) + stick + bytes([0x20, 0, 0x00, 60])
          + struct.pack("<Q", 99))
with open(f"{sys.argv[1]}/frames-sealed.bin", "wb") as out:
    out.write(b"F" + struct.pack("<IQ", 4, 63) + frames)
PY

# Network messages, one of each kind, written from docs/network.md: type,
# version, then the message; inputs hold entries of every field.
network=$corpus/NetMessage_fuzz
mkdir -p "$network"
python3 - "$network" <<'PY'
import struct, sys
def write(name, data):
    with open(f"{sys.argv[1]}/{name}.bin", "wb") as out:
        out.write(bytes(data))
V = 2  # the protocol's version
write("hello", [1, V, 3] + list(b"0.1") + list(struct.pack("<Q", 42)))
write("welcome", [2, V, 1] + list(b"b") + list(struct.pack("<QIQI", 1, 7, 120, 4000)))
write("refusal", [3, V, 8])
full = ([0xFF, 0x07] + list(struct.pack("<hhhhh", 16384, 0, 1024, 768, -15000))
        + list(struct.pack("<f", 1 / 60)) + list(struct.pack("<fff", 0.9, 0.6, 1.0)) + [1])
write("inputs-host", [4, V, 1] + list(struct.pack("<II", 5, 3)) + [2] + full + [0x03])
write("inputs-joiner", [4, V, 0] + list(struct.pack("<II", 0, 1)) + [3] + [0x1C]
      + list(struct.pack("<hhhhh", 0, -16384, 10, 10, 300)) + [0x01, 0x00])
write("digest", [5, V] + list(struct.pack("<QQ", 60, 0xDEADBEEF)))
write("chunk", [6, V] + list(struct.pack("<I", 4096)) + list(b"CVRP"))
write("tail", [7, V] + list(struct.pack("<I", 2)) + [0, 1, 0, 1])
write("progress", [8, V] + list(struct.pack("<IQ", 4000, 600)))
write("join-at", [9, V] + list(struct.pack("<QI", 660, 7)))
PY

# Finding games on the local network: a query and an answer.
lan=$corpus/LanDiscovery_fuzz
mkdir -p "$lan"
python3 - "$lan" <<'PY'
import struct, sys
def write(name, data):
    with open(f"{sys.argv[1]}/{name}.bin", "wb") as out:
        out.write(bytes(data))
write("query", (b"\xff\xffCQ" + bytes([1]) + struct.pack("<I", 7)).ljust(128, b"\0"))
write("answer", b"\xff\xffCA" + bytes([1]) + struct.pack("<IIBQQ", 7, 3725, 1, 11, 22)
      + bytes([10]) + b"kitchen-pc")
PY

ls -R "$corpus" | sed -n 1,80p
du -sh "$corpus"
