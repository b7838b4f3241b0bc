#pragma once
// Writes 8-bit PNG files through libpng: grey (1), RGB (3) or RGBA (4)
// channels, rows top first. The output carries no time stamp or other
// varying chunk, so the same pixels always give the same bytes.

#include <cstdint>
#include <string>
#include <vector>

// Returns false (and prints one line) when the file cannot be written.
bool writePng(const std::string& path, int width, int height, int channels,
              const std::vector<std::uint8_t>& pixels);
