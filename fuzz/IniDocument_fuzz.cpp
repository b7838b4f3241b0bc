// Settings files come from players: any bytes must parse without a crash,
// and every look-up must end, whatever the parent chains look like.
#include "FuzzFile.h"
#include "config/IniDocument.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxNames = 16; // of each kind: at most 256 look-ups per input

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// Rough guesses at the section names and keys the document holds: the text
// between brackets and slashes, and the text before an "=". Wrong guesses
// are look-ups of missing names, which must work too.
void guessNames(const std::string& text, std::vector<std::string>& sections,
                std::vector<std::string>& keys) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line) && keys.size() < kMaxNames) {
        const std::size_t open = line.find('[');
        const std::size_t close = line.find(']');
        if (open != std::string::npos && close != std::string::npos && open < close) {
            const std::string name = line.substr(open + 1, close - open - 1);
            const std::size_t slash = name.find('/');
            sections.push_back(trimmed(name.substr(0, slash)));
            if (slash != std::string::npos && sections.size() < kMaxNames) {
                sections.push_back(trimmed(name.substr(slash + 1)));
            }
        }
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            keys.push_back(trimmed(line.substr(0, equals)));
        }
        if (sections.size() >= kMaxNames) {
            sections.resize(kMaxNames);
        }
    }
    keys.push_back("parent");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFile file(".ini");
    if (!file.write(data, size)) {
        return 0;
    }
    const IniDocument document(file.path());

    std::vector<std::string> sections;
    std::vector<std::string> keys;
    guessNames(std::string(reinterpret_cast<const char*>(data), size), sections, keys);
    for (const std::string& section : sections) {
        for (const std::string& key : keys) {
            document.getString(section, key);
            document.getInt(section, key);
            document.getFloat(section, key);
        }
    }
    return 0;
}
