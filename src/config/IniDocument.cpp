#include "config/IniDocument.h"

#include "kit/Console.h"

#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace {

constexpr const char* kBlanks = " \t"; // the only characters trimming removes

// The leading part of text that is decimal floating-point text: blanks, an
// optional sign, digits with at most one point (at least one digit), and an
// exponent only when it has digits. strtod alone would also take hexadecimal,
// "inf" and "nan", none of which a setting may hold.
std::string decimalPrefix(const std::string& text) {
    auto digit = [&](std::size_t at) {
        return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
    };
    auto sign = [&](std::size_t at) {
        return at < text.size() && (text[at] == '+' || text[at] == '-');
    };
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    const std::size_t begin = at;
    at += sign(at) ? 1 : 0;
    std::size_t digits = 0;
    for (; digit(at); ++at) {
        ++digits;
    }
    if (at < text.size() && text[at] == '.') {
        for (++at; digit(at); ++at) {
            ++digits;
        }
    }
    if (digits == 0) {
        return std::string();
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        exponent += sign(exponent) ? 1 : 0;
        if (digit(exponent)) {
            for (at = exponent; digit(at); ++at) {
            }
        }
    }
    return text.substr(begin, at - begin);
}

std::string trimmed(const std::string& text, std::size_t begin, std::size_t end) {
    const std::size_t first = text.find_first_not_of(kBlanks, begin);
    if (first == std::string::npos || first >= end) {
        return std::string();
    }
    const std::size_t last = text.find_last_not_of(kBlanks, end - 1);
    return text.substr(first, last + 1 - first);
}

} // namespace

IniDocument::IniDocument(const std::string& fileName) {
    std::ifstream in(fileName);
    if (!in.is_open()) {
        consoleLine("Error opening output file");
        return;
    }
    std::string line;
    bool readAny = false;
    while (std::getline(in, line)) {
        readAny = true;
        // getline stops at the line feed; a carriage return before it
        // (a file saved on Windows) is not part of the line.
        if (!in.eof() && !line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        parseLine(line);
    }
    // A name that opens but cannot be read (a directory) is as good as missing.
    if (in.bad() && !readAny) {
        consoleLine("Error opening output file");
    }
    current_ = nullptr;
}

void IniDocument::parseLine(std::string& line) {
    const std::size_t comment = line.find(';');
    if (comment != std::string::npos) {
        line.resize(comment);
    }
    const std::size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        return;
    }
    if (line[first] == '[') {
        const std::size_t close = line.find(']', first);
        if (close != std::string::npos) {
            parseHeader(line, first, close);
            return;
        }
        consoleLine("Warning: Possibly missing ] for intended header.");
    }
    parseKeyLine(line);
}

void IniDocument::parseHeader(const std::string& line, std::size_t open, std::size_t close) {
    const std::size_t slash = line.find('/', open);
    if (slash != std::string::npos && slash < close) {
        // "[parent/name]" always starts the section afresh.
        Section& section = sections_[trimmed(line, slash + 1, close)];
        section.clear();
        section["parent"] = trimmed(line, open + 1, slash);
        current_ = &section;
    } else {
        current_ = &sections_[trimmed(line, open + 1, close)];
    }
}

void IniDocument::parseKeyLine(const std::string& line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
        consoleLine("Error: Can't find delimiter to split line around");
        return;
    }
    if (!current_) {
        consoleLine("Warning: Ignoring a key line that comes before the first [section] header.");
        return;
    }
    (*current_)[trimmed(line, 0, equals)] = trimmed(line, equals + 1, line.size());
}

const std::string* IniDocument::find(const std::string& sectionName, const std::string& key) const {
    auto section = sections_.find(sectionName);
    if (section == sections_.end()) {
        return nullptr;
    }
    // A chain without a loop visits each section at most once, so a longer
    // walk has gone round in a circle: the key is treated as missing.
    for (std::size_t visited = 0; visited <= sections_.size(); ++visited) {
        auto value = section->second.find(key);
        if (value != section->second.end()) {
            return &value->second;
        }
        auto parent = section->second.find("parent");
        if (parent == section->second.end()) {
            return nullptr;
        }
        section = sections_.find(parent->second);
        if (section == sections_.end()) {
            return nullptr;
        }
    }
    return nullptr;
}

std::string IniDocument::getString(const std::string& section, const std::string& key) const {
    const std::string* value = find(section, key);
    return value ? *value : std::string();
}

bool IniDocument::has(const std::string& sectionName, const std::string& key) const {
    auto section = sections_.find(sectionName);
    return section != sections_.end() && section->second.count(key) != 0;
}

int IniDocument::getInt(const std::string& section, const std::string& key) const {
    const std::string* value = find(section, key);
    return value ? toInt(*value) : 0;
}

float IniDocument::getFloat(const std::string& section, const std::string& key) const {
    const std::string* value = find(section, key);
    return value ? toFloat(*value) : 0.0f;
}

int IniDocument::toInt(const std::string& text) {
    // atoi leaves overflow undefined; a number beyond the range of int reads
    // as the nearest end of the range instead.
    const long long number = std::strtoll(text.c_str(), nullptr, 10);
    if (number > INT_MAX) {
        return INT_MAX;
    }
    if (number < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(number);
}

float IniDocument::toFloat(const std::string& value) {
    const std::string text = decimalPrefix(value);
    if (text.empty()) {
        return 0.0f;
    }
    const double number = std::strtod(text.c_str(), nullptr);
    // A value beyond the float range reads as the nearest finite float: an
    // infinity in a setting would turn the sums it enters into NaN.
    if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) {
        return number > 0 ? FLT_MAX : -FLT_MAX;
    }
    return static_cast<float>(number);
}
