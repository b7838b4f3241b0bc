/*
 * Writes a RunRecord as key=value lines and reads such text back, refusing it whole at the first
 * thing wrong. Key's order ties the code together: its values index kKeyNames, the values
 * recordText writes and the seen flags in parseRecord. parseRecord splits off one line at a time,
 * finds its key, lets readValue fill the matching field, and checks the record as a whole once the
 * lines are used up.
 */
#include "player/RunRecordText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace {

// The keys in the order they are written; each names one figure.
enum class Key { Raiders, Seconds, Shots, Hits, Damage, Pickups, Count };
constexpr const char* kKeyNames[] = {"raiders", "seconds", "shots", "hits", "damage", "pickups"};
// Catches a key added to only one of the two lists; their order must be matched by hand.
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::Count));

constexpr const char* kHeader = "# Corvantis best run: most raiders, then longest time\n";

// Fixed notation, the fewest digits that read back to the same bits.
std::string number(float value) {
    char text[64]; // the largest float has 39 digits before the point
    const auto result =
        std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed);
    // to_chars writes no terminating zero, so the end comes from result.ptr.
    return std::string(text, result.ptr);
}

bool readWhole(std::string_view text, std::int32_t& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The pointer check refuses trailing text, as in "37x"; an empty or overflowing value fails
    // through ec. A negative is stored before it is refused, and parseRecord then drops the whole
    // record.
    return result.ec == std::errc() && result.ptr == end && value >= 0;
}

bool readDecimal(std::string_view text, float& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    // from_chars also reads "inf" and "nan", which isfinite refuses.
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value) && value >= 0.0f;
}

std::optional<Key> keyNamed(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kKeyNames); ++i) {
        if (name == kKeyNames[i]) {
            return static_cast<Key>(i);
        }
    }
    return std::nullopt;
}

bool readValue(Key key, std::string_view text, RunRecord& run) {
    switch (key) {
    case Key::Raiders:
        return readWhole(text, run.raiders);
    case Key::Seconds:
        return readDecimal(text, run.seconds);
    case Key::Shots:
        return readWhole(text, run.shotsFired);
    case Key::Hits:
        return readWhole(text, run.shotsHit);
    case Key::Damage:
        return readDecimal(text, run.damageTaken);
    case Key::Pickups:
        return readWhole(text, run.pickups);
    case Key::Count:
        break;
    }
    return false;
}

} // namespace

std::string recordText(const RunRecord& run) {
    std::string text = kHeader;
    // In Key's order, since the loop pairs each value with the name at the same index.
    const std::string values[] = {std::to_string(run.raiders),    number(run.seconds),
                                  std::to_string(run.shotsFired), std::to_string(run.shotsHit),
                                  number(run.damageTaken),        std::to_string(run.pickups)};
    for (std::size_t i = 0; i < std::size(kKeyNames); ++i) {
        text += kKeyNames[i];
        text += '=';
        text += values[i];
        text += '\n';
    }
    return text;
}

std::optional<RunRecord> parseRecord(std::string_view text, std::string& why) {
    RunRecord run;
    bool seen[std::size(kKeyNames)] = {};
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline: `end` is then npos, substr has taken all that was
        // left, and emptying `text` ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        // Left on, the carriage return would make "shots=412" fail as a number.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::string where = "line " + std::to_string(lineNumber);
        const std::size_t equals = line.find('=');
        const std::optional<Key> key =
            equals == std::string_view::npos ? std::nullopt : keyNamed(line.substr(0, equals));
        // Also stops a line without '=', so equals + 1 below is a real position.
        if (!key) {
            why = where + " is not a known figure";
            return std::nullopt;
        }
        const auto index = static_cast<std::size_t>(*key);
        if (seen[index]) {
            why = where + " repeats " + kKeyNames[index];
            return std::nullopt;
        }
        seen[index] = true;
        if (!readValue(*key, line.substr(equals + 1), run)) {
            why = where + " has a bad value for " + kKeyNames[index];
            return std::nullopt;
        }
    }
    for (std::size_t i = 0; i < std::size(kKeyNames); ++i) {
        if (!seen[i]) {
            why = std::string("no ") + kKeyNames[i];
            return std::nullopt;
        }
    }
    if (run.raiders > kRaidersInTheWaves) {
        why = "more raiders than the waves bring";
        return std::nullopt;
    }
    // Compared only here because the lines may come in any order, hits before shots included.
    if (run.shotsHit > run.shotsFired) {
        why = "more hits than shots";
        return std::nullopt;
    }
    return run;
}
