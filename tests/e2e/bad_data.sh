#!/usr/bin/env bash
# A broken data location: an archive cut short cannot be opened, so the font
# is missing and the game ends with its fatal error; a picture missing from
# the archive, an archive entry that fails its checksum and a texture that is
# no longer a PNG are each reported and drawn as nothing while the game plays
# on over the arena; a missing or corrupt font
# ends the game with one line saying why and exit code 1.
source "$(dirname "$0")/game.bash"
source "$(dirname "$0")/bad_input.bash"

# The run directory's data.zip with the checksum of one entry changed in its
# local header and in the central directory: the entry inflates completely,
# and only the check at its end finds the fault.
zip_with_bad_checksum() {
    python3 - "$RUN_DIR/data.zip" "$1" <<'PY'
import struct, sys, zipfile
path, name = sys.argv[1], sys.argv[2]
data = bytearray(open(path, "rb").read())
archive = zipfile.ZipFile(path)
info = archive.getinfo(name)
central = archive.start_dir
while True:
    lengths = struct.unpack_from("<HHH", data, central + 28)
    if data[central + 46:central + 46 + lengths[0]] == name.encode():
        break
    central += 46 + sum(lengths)
wrong = info.CRC ^ 0x5A5A5A5A
struct.pack_into("<I", data, info.header_offset + 14, wrong)
struct.pack_into("<I", data, central + 16, wrong)
sys.stdout.buffer.write(data)
PY
}

# The run directory's data.zip without the entries named.
zip_without() {
    python3 - "$RUN_DIR/data.zip" "$@" <<'PY'
import io, sys, zipfile
source = zipfile.ZipFile(sys.argv[1])
out = io.BytesIO()
with zipfile.ZipFile(out, "w") as target:
    for info in source.infolist():
        if info.filename not in sys.argv[2:]:
            target.writestr(info, source.read(info), compress_type=info.compress_type)
sys.stdout.buffer.write(out.getvalue())
PY
}

no_font=('once:^Cannot find font: eurostyle\.fnt$' 'once:^Tried to load non-existant file\.$')
from_folder='sed -i "s/^data=.*/data=data/" sysconfig.ini'

check_case "a truncated data.zip" fatal 'replace data.zip first_bytes 900000 data.zip' \
    'once:^Cannot find texture: textures/overlay\.png$' "${no_font[@]}"
check_case "the game's frame missing from the archive" plays \
    'replace data.zip zip_without textures/overlay.png' \
    'once:^Cannot find texture: textures/overlay\.png$'
# The shield too: a square in place of the hull would lie under it.
check_case "the first player's hull and shield missing from the archive" plays \
    'replace data.zip zip_without textures/player1_hull.png textures/shield1.png' \
    'once:^Cannot find texture: textures/player1_hull\.png$' \
    'once:^Cannot find texture: textures/shield1\.png$'
check_case "an archive entry with a bad checksum" plays \
    'replace data.zip zip_with_bad_checksum textures/menu.png' \
    'once:^Error closing file\.$' 'once:^Cannot read texture: textures/menu\.png$'
check_case "a texture that is a corrupt PNG" plays \
    "$from_folder && replace data/textures/overlay.png first_bytes 2000 data/textures/overlay.png" \
    'once:^Cannot decode texture: textures/overlay\.png \(.+\)$'
check_case "a missing font" fatal "$from_folder && rm data/eurostyle.fnt" "${no_font[@]}"
check_case "a font file of random bytes" fatal \
    "$from_folder && replace data/eurostyle.fnt random_bytes 12380 4" \
    'once:^Cannot load font: eurostyle\.fnt \(.+\)$'
check_case "a font file cut short" fatal \
    "$from_folder && replace data/eurostyle.fnt first_bytes 6000 data/eurostyle.fnt" \
    'once:^Cannot load font: eurostyle\.fnt \(.+\)$'
echo "PASS: broken data is reported; only a font the game cannot load ends it"
