/*
 * Layers the player's changed keys over the game's shipped settings. load fills both layers; the
 * getters look in changes_ first and fall back to shipped_, and set keeps a key in changes_ only
 * while its value differs from the shipped one. fileText turns changes_ into the text of the
 * player's file, which save writes and the next load reads back. Before load there is no shipped
 * layer, so unchanged keys read as empty or zero.
 */
#include "player/PlayerSettings.h"

#include "config/IniDocument.h"
#include "kit/AtomicFile.h"
#include "kit/Console.h"
#include "kit/UserFolders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kFileName = "sysconfig.ini";

constexpr const char* kFileHeader =
    "; Corvantis: the settings you changed in the game. The game reads its own\n"
    "; sysconfig.ini first and then this file, key by key; a key left empty is\n"
    "; unbound. Delete a line to have the game's own value again.\n";

// Compares the files themselves, so two spellings of a path or a link to one file count as the
// same. The error_code overload keeps a missing file from throwing; that reads as not the same.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

} // namespace

PlayerSettings::PlayerSettings() = default;
PlayerSettings::~PlayerSettings() = default;

std::string PlayerSettings::userFilePath() {
    return UserFolders::config() + "/" + kFileName;
}

void PlayerSettings::load(const std::string& shippedFile, const std::string& userFile) {
    shippedFile_ = shippedFile;
    userFile_ = userFile;
    changes_.clear();
    shipped_ = std::make_unique<IniDocument>(shippedFile);

    std::error_code error;
    // When both paths lead to one file, its keys are the shipped values and must not be counted as
    // the player's changes too.
    if (!std::filesystem::exists(userFile, error) || sameFile(userFile, shippedFile)) {
        return;
    }
    const IniDocument user(userFile);
    user.forEach(
        [this](const std::string& section, const std::string& key, const std::string& value) {
            changes_[{section, key}] = value;
        });
}

std::string PlayerSettings::getString(const std::string& section, const std::string& key) const {
    auto change = changes_.find({section, key});
    // An entry with an empty value still counts as found, so an unbound key does not fall back to
    // the shipped value.
    if (change != changes_.end()) {
        return change->second;
    }
    return shipped(section, key);
}

int PlayerSettings::getInt(const std::string& section, const std::string& key) const {
    auto change = changes_.find({section, key});
    if (change != changes_.end()) {
        return IniDocument::toInt(change->second);
    }
    return shipped_ ? shipped_->getInt(section, key) : 0;
}

float PlayerSettings::getFloat(const std::string& section, const std::string& key) const {
    auto change = changes_.find({section, key});
    if (change != changes_.end()) {
        return IniDocument::toFloat(change->second);
    }
    return shipped_ ? shipped_->getFloat(section, key) : 0.0f;
}

float PlayerSettings::getBoundedFloat(const std::string& section, const std::string& key,
                                      float largest) const {
    const float value = getFloat(section, key);
    if (std::isfinite(value) && std::fabs(value) <= largest) {
        return value;
    }
    // NaN is dealt with first because clamp's comparisons would let it through. With largest 10,
    // 25 becomes 10 and minus infinity becomes -10; largest must not be negative.
    const float bounded = std::isnan(value) ? 0.0f : std::clamp(value, -largest, largest);
    const std::string& file = changes_.contains({section, key}) ? userFile_ : shippedFile_;
    char range[96];
    std::snprintf(range, sizeof range, " is out of range (-%g to %g); %g is used.",
                  static_cast<double>(largest), static_cast<double>(largest),
                  static_cast<double>(bounded));
    consoleLine("Warning: " + file + ": [" + section + "] " + key + " = " +
                getString(section, key) + range);
    return bounded;
}

std::string PlayerSettings::shipped(const std::string& section, const std::string& key) const {
    return shipped_ ? shipped_->getString(section, key) : std::string();
}

void PlayerSettings::set(const std::string& section, const std::string& key,
                         const std::string& value) {
    // A key the game's file leaves out reads as empty; an empty value for it
    // is the same, and stored it would mean nothing more.
    if (value == shipped(section, key)) {
        changes_.erase({section, key});
    } else {
        changes_[{section, key}] = value;
    }
}

bool PlayerSettings::isChanged(const std::string& section, const std::string& key) const {
    return changes_.count({section, key}) != 0;
}

std::string PlayerSettings::fileText() const {
    std::string text = kFileHeader;
    const std::string* open = nullptr;
    // The map is sorted by section and then key, so a section's keys come together and its heading
    // is written once. `open` points at a key inside the map, which stays put as nothing is
    // changed here.
    for (const auto& [where, value] : changes_) {
        if (open == nullptr || *open != where.first) {
            text += "\n[" + where.first + "]\n";
            open = &where.first;
        }
        text += where.second + "=" + value + "\n";
    }
    return text;
}

bool PlayerSettings::save(std::string* error) const {
    // Checked before anything is written, so the shipped file is left as it is.
    if (sameFile(userFile_, shippedFile_)) {
        if (error) {
            *error = "the game's own settings file is never written";
        }
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(userFile_).parent_path();
    // A bare file name has no parent folder, so there is none to make.
    if (!folder.empty() && !UserFolders::makeFolders(folder.string())) {
        if (error) {
            *error = "cannot make the folder " + folder.string();
        }
        return false;
    }
    return writeFileAtomically(userFile_, fileText(), error);
}
