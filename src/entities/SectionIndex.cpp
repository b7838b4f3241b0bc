/*
 * Interns section names in one process-wide list where a name's position is its number; entries
 * are only appended, so numbers stay valid.
 */
#include "entities/SectionIndex.h"

#include <vector>

namespace {

std::vector<std::string>& names() {
    // Slot 0 exists from the start, which front() below relies on.
    static std::vector<std::string> known{std::string()};
    return known;
}

} // namespace

std::uint16_t sectionIndex(const std::string& section) {
    std::vector<std::string>& known = names();
    // A game meets a dozen sections: a look along the list is cheap enough.
    for (std::size_t i = 0; i < known.size(); ++i) {
        if (known[i] == section) {
            return static_cast<std::uint16_t>(i);
        }
    }
    // Index 65535 is the last one given; new names after it get 0.
    if (known.size() > UINT16_MAX) {
        return 0;
    }
    known.push_back(section);
    return static_cast<std::uint16_t>(known.size() - 1);
}

const std::string& sectionName(std::uint16_t index) {
    const std::vector<std::string>& known = names();
    return index < known.size() ? known[index] : known.front();
}
