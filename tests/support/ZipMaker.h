#pragma once
// Zip archives made by Python's zipfile module, optionally damaged afterwards
// in one precise way, for tests of the archive source.
//
//   makeZip(dir, "out.zip", "deflated", {{"a.png", dir / "a.src"}}, "");
//
// `patch` is empty, or one of:
//   "flip:<entry>"              flips the first data byte of the entry
//   "bad-block:<entry>"         makes the entry's first deflate block of the
//                               reserved type, which no inflater accepts
//   "central-size:<entry>:<n>"  sets the uncompressed size in the central directory only
//   "both-sizes:<entry>:<n>"    sets it in the local header and the central directory
// Every entry is dated 7 March 2006, 09:05:00.

#include "support/TempDir.h"

#include <string>
#include <utility>
#include <vector>

inline constexpr const char* kZipScript = R"PY(
import json, struct, sys, zipfile
recipe = json.loads(open(sys.argv[1], encoding="utf-8").read())
method = zipfile.ZIP_STORED if recipe["method"] == "stored" else zipfile.ZIP_DEFLATED
with zipfile.ZipFile(recipe["out"], "w", method) as z:
    for name, path in recipe["entries"]:
        info = zipfile.ZipInfo(name, date_time=(2006, 3, 7, 9, 5, 0))
        info.compress_type = method
        z.writestr(info, open(path, "rb").read())
if recipe["patch"]:
    kind, entry, *rest = recipe["patch"].split(":")
    data = bytearray(open(recipe["out"], "rb").read())
    z = zipfile.ZipFile(recipe["out"])
    local = z.getinfo(entry).header_offset
    central = z.start_dir
    while data[central + 46:central + 46 + struct.unpack_from("<H", data, central + 28)[0]] != entry.encode():
        lengths = struct.unpack_from("<HHH", data, central + 28)
        central += 46 + sum(lengths)
    start = local + 30 + sum(struct.unpack_from("<HH", data, local + 26))
    if kind == "flip":
        data[start] ^= 0xFF
    elif kind == "bad-block":
        data[start] = 0x07  # the last block, of block type 3
    else:
        size = int(rest[0])
        struct.pack_into("<I", data, central + 24, size)
        if kind == "both-sizes":
            struct.pack_into("<I", data, local + 22, size)
    open(recipe["out"], "wb").write(bytes(data))
)PY";

inline std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

inline void makeZip(const TempDir& dir, const std::string& out, const std::string& method,
                    const std::vector<std::pair<std::string, std::string>>& entries,
                    const std::string& patch = "") {
    std::string recipe = "{\"out\": " + jsonString(dir / out) +
                       ", \"method\": " + jsonString(method) + ", \"patch\": " + jsonString(patch) +
                       ", \"entries\": [";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        recipe += (i ? ", [" : "[") + jsonString(entries[i].first) + ", " +
                jsonString(entries[i].second) + "]";
    }
    recipe += "]}";
    writeFile(dir / "zipspec.json", recipe);
    writeFile(dir / "makezip.py", std::string(kZipScript));
    run("python3 " + dir / "makezip.py" + " " + dir / "zipspec.json");
}
