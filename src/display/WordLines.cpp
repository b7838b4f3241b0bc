/*
 * Fills lines greedily from the front of the text, dropping the space at each cut.
 */
#include "display/WordLines.h"

std::vector<std::string> wordLines(std::string_view text, std::size_t columns, std::size_t most) {
    std::vector<std::string> lines;
    if (columns == 0) {
        return lines;
    }
    std::string_view rest = text;
    while (!rest.empty() && lines.size() < most) {
        if (rest.size() <= columns) {
            lines.emplace_back(rest);
            break;
        }
        // The last permitted line gives up three columns to the dots: "one two three" at 7 columns
        // and one line keeps "one ", trimmed to "one...".
        if (lines.size() + 1 == most) {
            const std::size_t kept = columns > 3 ? columns - 3 : 0;
            std::string_view last = rest.substr(0, kept);
            while (!last.empty() && last.back() == ' ') {
                last.remove_suffix(1);
            }
            lines.emplace_back(std::string(last) + "...");
            break;
        }
        // The search includes the position just past the line, so "hello world" at 5 columns still
        // yields a whole "hello".
        const std::size_t space = rest.rfind(' ', columns);
        // A cut at 0 would add an empty line, so a leading space counts as no break.
        const std::size_t cut = space == std::string_view::npos || space == 0 ? columns : space;
        lines.emplace_back(rest.substr(0, cut));
        rest.remove_prefix(cut);
        if (!rest.empty() && rest.front() == ' ') {
            rest.remove_prefix(1);
        }
    }
    return lines;
}
