#pragma once
// A settings document: an INI file read completely when the document is
// constructed, then answering typed look-ups by (section, key).
//
// Syntax, line by line: ";" starts a comment; "[name]" opens (or reopens) a
// section; "[parent/name]" starts the section afresh with its `parent` key
// set; "key = value" stores a pair, trimmed of blanks and tabs. Look-ups
// follow `parent` keys through chains of any depth; a chain that loops
// ends as a missing key. Missing files, sections and keys read as "", 0 and
// 0.0. The document is never changed after loading.
//
// Key lines before the first header belong to no section: each is ignored
// with a console line, so a forgotten header shows instead of vanishing.

#include <string>
#include <unordered_map>

class IniDocument {
public:
    explicit IniDocument(const std::string& fileName);

    std::string getString(const std::string& section, const std::string& key) const;
    int getInt(const std::string& section, const std::string& key) const; // as atoi
    float getFloat(const std::string& section,
                   const std::string& key) const; // decimal text only, always finite

    // Whether the section itself holds the key (its parents are not asked).
    bool has(const std::string& section, const std::string& key) const;
    // Calls visit(section, key, value) for every stored pair, in no set order.
    template <class F> void forEach(F visit) const {
        for (const auto& [name, section] : sections_) {
            for (const auto& [key, value] : section) {
                visit(name, key, value);
            }
        }
    }

    // The conversions of getInt and getFloat, for text from elsewhere.
    static int toInt(const std::string& text);
    static float toFloat(const std::string& text);

private:
    using Section = std::unordered_map<std::string, std::string>;

    void parseLine(std::string& line);
    void parseHeader(const std::string& line, std::size_t open, std::size_t close);
    void parseKeyLine(const std::string& line);
    const std::string* find(const std::string& section, const std::string& key) const;

    std::unordered_map<std::string, Section> sections_;
    Section* current_ = nullptr; // only while parsing
};

// The process-wide documents, loaded from the working directory before main.
extern IniDocument gameSettings;     // config.ini
extern IniDocument particleSettings; // particle.ini
