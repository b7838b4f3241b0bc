#!/usr/bin/env python3
"""Packs a data folder into a zip archive that is the same, byte for byte,
every time it is made from the same files: entries sorted by name, a fixed
date, fixed attributes, deflated with zlib's default level.

    pack_data.py DATA_DIR OUT.zip
"""
import os
import sys
import zipfile

FIXED_DATE = (1980, 1, 1, 0, 0, 0)


def pack(data_dir, out_path):
    names = []
    for root, _dirs, files in os.walk(data_dir):
        for name in files:
            full = os.path.join(root, name)
            names.append(os.path.relpath(full, data_dir).replace(os.sep, "/"))
    names.sort()
    tmp = out_path + ".tmp"
    with zipfile.ZipFile(tmp, "w") as archive:
        for name in names:
            info = zipfile.ZipInfo(name, FIXED_DATE)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3  # Unix
            info.external_attr = 0o644 << 16
            with open(os.path.join(data_dir, name), "rb") as source:
                archive.writestr(info, source.read())
    os.replace(tmp, out_path)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: pack_data.py DATA_DIR OUT.zip")
    pack(sys.argv[1], sys.argv[2])
