#pragma once
// One file read whole into memory by a data source. The receiver owns it.
//
// `data` holds at least `size` content bytes; a directory read adds one zero
// byte after them, an archive read does not. Use `size`, never a terminator.

#include <cstdint>
#include <string>
#include <vector>

struct FileData {
    std::string name;               // exactly as requested, not the host path
    std::vector<std::uint8_t> data; // the contents
    std::int32_t size = 0;          // content bytes in data
    // Directory file: modification time in seconds since 1970.
    // Archive entry: the DOS date-and-time word of the archive directory.
    std::uint32_t stamp = 0;
};
