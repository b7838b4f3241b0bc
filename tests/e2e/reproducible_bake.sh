#!/usr/bin/env bash
# Baking the content twice gives byte-identical files, and the same files the
# build staged into the run directory: textures, font, data.zip, sounds, music.
set -euo pipefail
run="$1"
build="$2"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

bake() {
    local out="$1"
    mkdir -p "$out/data"
    "$build/tools/asset_baker" "$out/data"
    "$build/tools/font_baker" "$font" "$out/data/eurostyle.fnt"
    "$build/tools/sound_baker" "$out"
    python3 "$source_dir/tools/pack_data.py" "$out/data" "$out/data.zip"
}

bake "$work/first"
bake "$work/second"

status=0
if ! diff -r "$work/first" "$work/second"; then
    echo "FAIL two bakes differ"
    status=1
fi
for item in data data.zip sounds music; do
    if ! diff -r "$work/first/$item" "$run/$item"; then
        echo "FAIL $item in the run directory differs from a fresh bake"
        status=1
    fi
done
count=$(find "$work/first" -type f | wc -l)
echo "reproducible bake: $count files compared, status $status"
exit $status
