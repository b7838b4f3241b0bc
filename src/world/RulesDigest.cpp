#include "world/RulesDigest.h"

#include "config/IniDocument.h"
#include "kit/Digest.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

void addDocument(Digest& digest, const char* name, const IniDocument& document) {
    // The document's own order is a hash table's: sorted, it is the same
    // wherever the same values were read.
    std::vector<std::tuple<std::string, std::string, std::string>> entries;
    document.forEach([&](const std::string& section, const std::string& key,
                         const std::string& value) { entries.emplace_back(section, key, value); });
    std::sort(entries.begin(), entries.end());
    digest.addText(name);
    digest.addU64(entries.size());
    for (const auto& [section, key, value] : entries) {
        digest.addText(section);
        digest.addText(key);
        digest.addText(value);
    }
}

} // namespace

std::uint64_t rulesDigest() {
    Digest digest;
    addDocument(digest, "config.ini", gameSettings);
    addDocument(digest, "particle.ini", particleSettings);
    return digest.value();
}
