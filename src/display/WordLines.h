#pragma once

// A sentence set in a few lines of a fixed width: cut between words, a word
// longer than a line (an address, a path) cut where the line ends, and what
// the last line cannot hold given up with "...", so nothing runs past the
// panel it stands in.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// At most `most` lines of at most `columns` characters each; no empty lines
// for text that fits in fewer.
std::vector<std::string> wordLines(std::string_view text, std::size_t columns, std::size_t most);
