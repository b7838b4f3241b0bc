#pragma once
// The system settings as the player has them: the game's own sysconfig.ini,
// with the keys the player changed in the game over it, key by key.
//
// The player's changes live in their own file, $XDG_CONFIG_HOME/corvantis/
// sysconfig.ini (else ~/.config/corvantis/), read after the game's file; it
// holds only what differs from the game's file, so a later version of the
// game's defaults still reaches every key the player left alone. A key the
// player unbound is kept there with an empty value and stays unbound. The
// game's own file is only ever read.
//
// Both files are parsed by IniDocument, with its console lines: a bad line of
// the player's file is reported and skipped, and that key keeps the game's
// value. A missing player's file is the usual case and prints nothing.
//
// One process-wide instance, `playerSettings`, filled by start-up.

#include <map>
#include <memory>
#include <string>
#include <utility>

class IniDocument;

class PlayerSettings {
public:
    PlayerSettings();
    ~PlayerSettings();

    // Where the player's file is: the config folder's sysconfig.ini.
    static std::string userFilePath();

    // Reads the game's file, then the player's file when it exists.
    void load(const std::string& shippedFile, const std::string& userFile);

    // The player's value where there is one, else the game's (as IniDocument).
    std::string getString(const std::string& section, const std::string& key) const;
    int getInt(const std::string& section, const std::string& key) const;
    float getFloat(const std::string& section, const std::string& key) const;
    // getFloat, held within -largest to largest: a value beyond (or not a
    // number) gets one console line naming the file it came from, and reads
    // as the nearer bound (not a number as 0).
    float getBoundedFloat(const std::string& section, const std::string& key, float largest) const;
    // The game's own value.
    std::string shipped(const std::string& section, const std::string& key) const;

    // Records the player's value; the game's own value is no change, and
    // clears an earlier one.
    void set(const std::string& section, const std::string& key, const std::string& value);
    // Forgets the player's value for one key.
    void forget(const std::string& section, const std::string& key) {
        changes_.erase({section, key});
    }
    // Forgets every change: the game's file alone again.
    void forgetAll() { changes_.clear(); }
    bool isChanged(const std::string& section, const std::string& key) const;
    std::size_t changeCount() const { return changes_.size(); }

    // The text of the player's file: a comment, then the changes by section.
    std::string fileText() const;
    // Writes it whole (folder made on demand). False, with the reason in
    // `error`, when it cannot be written, or when the player's file would be
    // the game's own (a game started from the config folder).
    bool save(std::string* error = nullptr) const;

    const std::string& userFile() const { return userFile_; }

private:
    using Key = std::pair<std::string, std::string>; // section, key

    std::string shippedFile_;
    std::string userFile_;
    std::unique_ptr<IniDocument> shipped_;
    std::map<Key, std::string> changes_;
};

extern PlayerSettings playerSettings;
