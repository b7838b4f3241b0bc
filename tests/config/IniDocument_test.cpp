/*
 * Checks how IniDocument turns a file into sections and keys, follows parent sections during a
 * lookup, converts values to numbers, and reports bad lines on the console. Most tests build a
 * document from a file in the working directory, then query it through getString, getInt or
 * getFloat; some of these files are expected to be there already, others are written just before
 * parsing. Console checks need the capture started before the document is constructed, because
 * parsing happens in the constructor. Lookups that find nothing are expected to give an empty
 * string or zero.
 */
#include "config/IniDocument.h"
#include "kit/Random.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "support/ConsoleCapture.h"

namespace {

struct Lookup {
    const char* section;
    const char* key;
    // An expected "" does not tell an empty value from a missing key, since a lookup in an unknown
    // section gives "" as well.
    const char* expected;
};

// Returns what the console received while a document was built and destroyed. The inner braces end
// the document's life before the capture is read, so output from its destructor would be included.
std::string parseOutput(const std::string& file) {
    captureConsole();
    { IniDocument document(file); }
    return capturedConsole();
}

void expectLookups(const IniDocument& document, std::initializer_list<Lookup> cases) {
    for (const Lookup& c : cases) {
        // A mismatch is recorded without stopping the loop, so one run shows every wrong lookup,
        // each labelled with its section and key.
        EXPECT_EQ(document.getString(c.section, c.key), c.expected)
            << "[" << c.section << "] " << c.key;
    }
}

// Writes bytes to a scratch file in the working directory and returns its name.
std::string writeFile(const std::string& name, const std::string& bytes) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a caller parses it. Binary mode keeps \r\n and NUL bytes exactly as given on
    // every platform.
    std::ofstream(name, std::ios::binary) << bytes;
    return name;
}

} // namespace

// A line splits at its first =, so the key a holds "b=c" with the second = kept in the value.
TEST(IniDocument, SyntaxRules) {
    const IniDocument document("syntax.ini");
    expectLookups(document, {
                                {"ship", "speed", "400"}, // a reopened section replaces values
                                {"ship", "a", "b=c"},
                                {"ship", "k", ""},
                                {"ship", "tabbed", "inner  blanks kept"},
                                {"ship", "note", "one"},
                                {"ship", "later", "added"},
                                {"ship", "[abc", "1"}, // a header without ] is a key line
                                {"spaced", "name", "spaced"},
                                {"spaced", "", "nameless"},
                                {"derived", "own", "d"},
                                {"derived", "parent", "base"},
                                {"b/c", "x", "1"},
                                {"b/c", "parent", "a"},
                                {"b", "y", "2"},
                                {"b", "parent", "a"},
                                {"Ship", "speed", ""}, // names are case-sensitive
                                {"ship", "Speed", ""},
                                {"nowhere", "speed", ""},
                            });
}

// The whole output is compared as one string, so an extra, missing or reordered line fails the
// test.
TEST(IniDocument, ConsoleLinesInFileOrder) {
    EXPECT_EQ(parseOutput("syntax.ini"), "Warning: Possibly missing ] for intended header.\n"
                                         "Error: Can't find delimiter to split line around\n"
                                         "Warning: Possibly missing ] for intended header.\n"
                                         "Error: Can't find delimiter to split line around\n");
}

// A key absent from a section is sought in the section its parent names, and so on up the chain.
// The key parent itself answers with the section's own link: leaf gives "middle", although
// sections further up could have parents too.
TEST(IniDocument, InheritanceChains) {
    const IniDocument document("inherit.ini");
    expectLookups(document, {
                                {"leaf", "name", "leaf"},
                                {"leaf", "size", "2"},        // nearest section on the chain
                                {"leaf", "colour", "red"},    // three sections up
                                {"leaf", "parent", "middle"}, // own parent, not inherited
                                {"leaf", "missing", ""},
                                {"lost", "colour", ""}, // parent names no section
                                {"lost", "parent", "orphan"},
                                {"plain", "colour", "red"},       // parent as a key line
                                {"overridden", "parent", "root"}, // the key line read last wins
                                {"overridden", "colour", "red"},
                                {"emptyParent", "fromEmpty", "yes"}, // "" names the section []
                                {"keep", "a", ""}, // [x/keep] discarded the earlier section
                                {"keep", "b", "2"},
                                {"keep", "parent", "x"},
                                {"reopened", "colour", "red"}, // reopening keeps the parent
                                {"reopened", "size", "5"},
                            });
}

// Here loopA leads to loopB and the chain comes back round. A lookup must still visit the sections
// on the loop, as found shows, yet give up on absent; without a stopping rule this test would hang
// rather than fail.
TEST(IniDocument, LoopingParentChainsEndAsMissingKeys) {
    const IniDocument document("inherit.ini");
    expectLookups(document, {
                                {"loopA", "absent", ""},
                                {"loopB", "absent", ""},
                                {"self", "absent", ""},
                                {"tail", "absent", ""}, // a chain that runs into a loop
                                {"loopA", "found", "in B"},
                                {"tail", "found", "in B"},
                                {"loopA", "parent", "loopB"},
                            });
}

TEST(IniDocument, KeyLinesBeforeTheFirstHeaderAreIgnoredWithALine) {
    EXPECT_EQ(parseOutput("preheader.ini"),
              "Warning: Ignoring a key line that comes before the first [section] header.\n"
              "Error: Can't find delimiter to split line around\n");
    // The document inside parseOutput is already gone, so the file is parsed again for the
    // lookups. They show that the ignored key lands neither in a section named "" nor in the
    // section s that follows.
    const IniDocument document("preheader.ini");
    expectLookups(document, {{"", "orphan", ""}, {"s", "orphan", ""}, {"s", "k", "v"}});
}

// Stricter than the C functions: atof accepts infinities and NaN, while the keys inf and nan must
// give 0 here, and results stay within the finite limits of int and float.
TEST(IniDocument, TypedLookupsConvertLikeAtoiAndAtof) {
    const IniDocument document("numbers.ini");
    struct IntCase {
        const char* key;
        int expected;
    };
    // Each element names its type because a range-for cannot deduce one from nested braces alone.
    for (const IntCase& c :
         {IntCase{"plain", 42}, IntCase{"trailing", 12}, IntCase{"alpha", 0}, IntCase{"hex", 0},
          IntCase{"negative", -7}, IntCase{"plus", 5}, IntCase{"point", 0}, IntCase{"big", INT_MAX},
          IntCase{"small", INT_MIN}, IntCase{"missing", 0}}) {
        EXPECT_EQ(document.getInt("n", c.key), c.expected) << c.key;
    }
    struct FloatCase {
        const char* key;
        float expected;
    };
    // The key underflow expects -FLT_MAX, so it concerns a number below the lowest float, not one
    // too close to zero.
    for (const FloatCase& c :
         {FloatCase{"point", 0.7f}, FloatCase{"pointx", 0.9f}, FloatCase{"exponent", 1000.0f},
          FloatCase{"plain", 42.0f}, FloatCase{"alpha", 0.0f}, FloatCase{"huge", FLT_MAX},
          FloatCase{"hexfloat", 0.0f}, FloatCase{"inf", 0.0f}, FloatCase{"nan", 0.0f},
          FloatCase{"overflow", FLT_MAX}, FloatCase{"underflow", -FLT_MAX},
          FloatCase{"leadingpoint", -5.0f}, FloatCase{"bareexponent", 2.0f},
          FloatCase{"lonepoint", 0.0f}, FloatCase{"missing", 0.0f}}) {
        // Exact equality is intended: the result must be the same float as the literal. A NaN
        // result would fail too, as NaN equals nothing.
        EXPECT_EQ(document.getFloat("n", c.key), c.expected) << c.key;
    }
    EXPECT_EQ(document.getInt("nowhere", "plain"), 0);
    EXPECT_EQ(document.getFloat("nowhere", "point"), 0.0f);
}

TEST(IniDocument, UnreadableFilesGiveOneLineAndAnEmptyDocument) {
    // Succeeds quietly when the directory is left over from an earlier run. A directory is a
    // separate case from a missing file because some platforms let a stream open one and fail only
    // on reading.
    std::filesystem::create_directories("a_directory.ini");
    for (const char* name : {"does_not_exist.ini", "a_directory.ini"}) {
        EXPECT_EQ(parseOutput(name), "Error opening output file\n") << name;
        const IniDocument document(name);
        EXPECT_EQ(document.getString("video", "width"), "") << name;
        EXPECT_EQ(document.getInt("video", "width"), 0) << name;
    }
}

TEST(IniDocument, LineEndings) {
    // Mixes \r\n with \n, includes a line holding only \r\n, and ends without a newline. A \r left
    // on a line would show up in the value as "yes\r".
    const IniDocument document(
        writeFile("line_endings.ini", "[s]\r\ncrlf = yes\r\nlf = yes\n\r\nlast = no newline"));
    expectLookups(document,
                  {{"s", "crlf", "yes"}, {"s", "lf", "yes"}, {"s", "last", "no newline"}});
}

TEST(IniDocument, NulBytesAreOrdinaryCharacters) {
    constexpr char bytes[] = "[n\0s]\nk\0ey = va\0lue\n";
    captureConsole();
    // The explicit length carries the bytes past the first NUL; built from the pointer alone, the
    // string would end after "[n". Subtracting 1 drops the terminator the compiler adds to the
    // literal.
    const IniDocument document(writeFile("nul.ini", std::string(bytes, sizeof bytes - 1)));
    EXPECT_EQ(capturedConsole(), "");
    // Lengths count the embedded NUL: n, NUL, s make 3. Lookup cannot be used here, as its plain
    // pointers would cut the names short.
    EXPECT_EQ(document.getString(std::string("n\0s", 3), std::string("k\0ey", 4)),
              std::string("va\0lue", 6));
}

TEST(IniDocument, MegabyteLines) {
    const std::string big(1 << 20, 'x');
    const std::string brackets(1 << 20, '[');
    // The line of [ has no closing bracket and must not start a section, since after is still
    // found under big.
    const IniDocument document(
        writeFile("long_lines.ini", "[big]\nlong = " + big + "\n" + brackets + "\n" +
                                        std::string(1 << 20, ';') + "\n" +
                                        std::string(1 << 20, '=') + "\nafter = 1\n"));
    EXPECT_EQ(document.getString("big", "long"), big);
    // The first of the 1,048,576 = signs is the delimiter, leaving an empty key and a value of
    // 1,048,575 signs.
    EXPECT_EQ(document.getString("big", ""), std::string((1 << 20) - 1, '='));
    EXPECT_EQ(document.getInt("big", "after"), 1);
}

TEST(IniDocument, BinaryGarbageDoesNotDisturbWhatFollows) {
    // A fixed seed makes the noise repeatable, so a failure can be reproduced.
    Random::seed(7);
    std::string garbage(1 << 18, '\0');
    for (char& c : garbage) {
        c = static_cast<char>(Random::next() & 0xFF);
    }
    captureConsole();
    // The newline after the garbage ends its last line, so [after] starts a line of its own
    // whatever the noise contained.
    const IniDocument document(writeFile("garbage.ini", garbage + "\n[after]\nkey = value\n"));
    // The captured text is dropped because which messages the noise provokes does not matter here.
    capturedConsole();
    EXPECT_EQ(document.getString("after", "key"), "value");
}
