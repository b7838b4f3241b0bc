// A reason set in the lines of a panel: cut between words, long words cut
// at the line's end, nothing past the last line but "...".

#include "display/WordLines.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(WordLines, CutsBetweenWordsAndNeverPastTheLastLine) {
    struct Case {
        const char* name;
        const char* text;
        std::size_t columns;
        std::size_t most;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"nothing", "", 10, 3, {}},
        {"fits", "the host left", 20, 3, {"the host left"}},
        {"exactly a line", "0123456789", 10, 3, {"0123456789"}},
        {"between words", "the host left the game", 10, 3, {"the host", "left the", "game"}},
        {"a word longer than a line",
         "at 192.0.2.1:47700 now",
         10,
         3,
         {"at", "192.0.2.1:", "47700 now"}},
        {"more than the lines hold", "one two three four five six", 9, 2, {"one two", "three..."}},
        {"one line only", "the two games went out of step", 12, 1, {"the two g..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> lines = wordLines(c.text, c.columns, c.most);
        EXPECT_EQ(lines, c.lines);
        for (const std::string& line : lines) {
            EXPECT_LE(line.size(), c.columns);
        }
    }
}

} // namespace
