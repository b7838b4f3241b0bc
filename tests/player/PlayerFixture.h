#pragma once
// The player's config folder in a fresh temporary directory for each test
// (XDG_CONFIG_HOME), with the process-wide settings reset before and after.

#include "app/SystemSettings.h"
#include "player/PlayerSettings.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

class PlayerFolderTest : public testing::Test {
protected:
    void SetUp() override {
        const char* before = std::getenv("XDG_CONFIG_HOME");
        saved_ = before ? before : "";
        hadValue_ = before != nullptr;
        setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1);
        systemSettings = SystemSettings{};
        playerSettings.forgetAll();
    }
    void TearDown() override {
        if (hadValue_) {
            setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        systemSettings = SystemSettings{};
        playerSettings.forgetAll();
    }

    // The player's file, as the game names it for this test's folder.
    std::string userFile() const { return home_ / "corvantis/sysconfig.ini"; }
    void writeUserFile(const std::string& text) const { writeFile(userFile(), text); }
    std::string userFileText() const {
        const auto bytes = readFile(userFile());
        return {bytes.begin(), bytes.end()};
    }

    TempDir home_;

private:
    std::string saved_;
    bool hadValue_ = false;
};

// The lines of a settings file that are neither comments nor blank.
inline std::string settingLines(const std::string& text) {
    std::string lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(at, end - at);
        if (!line.empty() && line[0] != ';') {
            lines += line + "\n";
        }
        at = end + 1;
    }
    return lines;
}
