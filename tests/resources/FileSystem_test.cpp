// The file system over a directory tree and over zip archives written by
// Info-ZIP and by Python, read back byte for byte.

#include "resources/DirectorySource.h"
#include "resources/FileSystem.h"
#include "resources/ZipSource.h"
#include "support/ConsoleCapture.h"
#include "support/TempDir.h"
#include "support/ZipMaker.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// 7 March 2006, 09:05:00 as a DOS date-and-time word.
constexpr std::uint32_t kDosStamp = ((26u << 9 | 3u << 5 | 7u) << 16) | (9u << 11 | 5u << 5);

// The name is relative to the tree's root and serves three ways: as the path on disk, as the
// archive entry's name and as the name the tests look up.
struct TreeFile {
    std::string name;
    Bytes bytes;
};

// Built on the first call and shared by every test. The set covers an empty file, short and long
// ones, and files both at the root and in folders. Several tests repeat the sizes as plain numbers
// (70000 for ships/red.png, 300 for tex/a.png, 6 for readme.txt), so a change here must be carried
// over to them.
const std::vector<TreeFile>& treeFiles() {
    static const std::vector<TreeFile> files = {
        {"ships/red.png", patternBytes(70000, 1)},
        {"readme.txt", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}},
        {"empty.bin", Bytes{}},
        {"tex/a.png", patternBytes(300, 2)},
    };
    return files;
}

// The same tree as a host directory and as four archives.
class DataTree : public testing::Test {
protected:
    void SetUp() override {
        std::vector<std::pair<std::string, std::string>> entries;
        // Each file goes to disk and into the entry list, so the archives from makeZip pack the
        // very bytes the directory source reads.
        for (const TreeFile& file : treeFiles()) {
            writeFile(dir / ("tree/" + file.name), file.bytes);
            entries.emplace_back(file.name, dir / ("tree/" + file.name));
        }
        // zip runs inside the tree so that entry names come out relative to it, such as
        // ships/red.png. The archives are written one level up, which keeps them out of their own
        // input. Level 0 stores the bytes unpacked and level 9 deflates them.
        run("cd " + dir / "tree" + " && zip -q -r -0 ../info-stored.zip . && zip -q -r -9 " +
            "../info-deflated.zip .");
        makeZip(dir, "py-stored.zip", "stored", entries);
        makeZip(dir, "py-deflated.zip", "deflated", entries);
    }

    TempDir dir;
};

TEST_F(DataTree, EverySourceReadsEveryFileByteForByte) {
    for (const char* source :
         {"tree", "info-stored.zip", "info-deflated.zip", "py-stored.zip", "py-deflated.zip"}) {
        SCOPED_TRACE(source);
        FileSystem files;
        ASSERT_EQ(files.mount(dir / source), 0);
        for (const TreeFile& file : treeFiles()) {
            SCOPED_TRACE(file.name);
            EXPECT_TRUE(files.exists(file.name));
            std::unique_ptr<FileData> data = files.read(file.name);
            ASSERT_TRUE(data);
            EXPECT_EQ(data->name, file.name);
            // The size must be settled before the bytes are compared, because std::equal is given
            // no end for the second range. Comparing whole vectors would not do: a directory read
            // carries one byte more than the file holds.
            ASSERT_EQ(data->size, static_cast<std::int32_t>(file.bytes.size()));
            EXPECT_TRUE(std::equal(file.bytes.begin(), file.bytes.end(), data->data.begin()));
        }
        EXPECT_FALSE(files.exists("ships/blue.png"));
        EXPECT_EQ(files.read("ships/blue.png"), nullptr);
    }
}

TEST_F(DataTree, DirectoryReadsAddOneZeroByteAndTheModificationTime) {
    // The @ form gives seconds since 1970, so the result does not depend on the machine's time
    // zone. It must follow SetUp, which has just written the file with the current time.
    run("touch -d @1141722300 " + dir / "tree/empty.bin");
    DirectorySource source;
    ASSERT_EQ(source.open(dir / "tree"), 0);
    std::unique_ptr<FileData> empty = source.read("empty.bin");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size, 0);
    // The added zero is in the buffer but not in the reported size, so even an empty file has one
    // byte of data.
    EXPECT_EQ(empty->data, Bytes{0});
    EXPECT_EQ(empty->stamp, 1141722300u);
    EXPECT_TRUE(source.matches("empty.bin", 0, 1141722300u));
    // A difference of one byte in the size is enough to refuse the match, even with the right name
    // and time.
    EXPECT_FALSE(source.matches("empty.bin", 1, 1141722300u));

    std::unique_ptr<FileData> text = source.read("readme.txt");
    ASSERT_TRUE(text);
    // Six characters of "hello\n" and the added zero make seven.
    EXPECT_EQ(text->data.size(), 7u);
    EXPECT_EQ(text->data.back(), 0);
}

TEST_F(DataTree, ArchiveReadsCarryExactlyTheContentAndTheDosStamp) {
    ZipSource source;
    ASSERT_EQ(source.open(dir / "py-deflated.zip"), 0);
    std::unique_ptr<FileData> text = source.read("readme.txt");
    ASSERT_TRUE(text);
    // Six bytes, not the seven a directory read gives: archive data has no added zero, so code
    // that needs a terminator cannot count on one from every source.
    EXPECT_EQ(text->data.size(), 6u);
    // The date fills the upper 16 bits and the time the lower 16. Years count from 1980, so 2006
    // is 26 and the date word is 26 * 512 + 3 * 32 + 7 = 13415; the time word is 9 * 2048 + 5 * 32
    // = 18592.
    EXPECT_EQ(text->stamp, kDosStamp);
    EXPECT_TRUE(source.matches("readme.txt", 6, kDosStamp));
    EXPECT_FALSE(source.matches("readme.txt", 6, kDosStamp + 1));
    EXPECT_FALSE(source.matches("missing.txt", 6, kDosStamp));
}

TEST_F(DataTree, ArchiveNamesIgnoreTheCaseOfAsciiLettersOnly) {
    writeFile(dir / "cafe", std::string("coffee"));
    makeZip(dir, "cafe.zip", "stored", {{"caf\xC3\xA9.txt", dir / "cafe"}});
    for (const char* archive : {"info-deflated.zip", "py-stored.zip"}) {
        FileSystem files;
        ASSERT_EQ(files.mount(dir / archive), 0);
        std::unique_ptr<FileData> data = files.read("Ships/Red.PNG");
        ASSERT_TRUE(data) << archive;
        // The result carries the name as it was asked for, not the entry's own spelling
        // ships/red.png.
        EXPECT_EQ(data->name, "Ships/Red.PNG");
        EXPECT_EQ(data->size, 70000);
    }
    ZipSource cafe;
    ASSERT_EQ(cafe.open(dir / "cafe.zip"), 0);
    // In UTF-8 the small accented e is C3 A9 and the capital one C3 89. Here only ASCII letters
    // differ from the stored name, so the entry is found; the next line changes the accented
    // letter as well and must miss.
    EXPECT_TRUE(cafe.exists("CAF\xC3\xA9.TXT"));
    EXPECT_FALSE(cafe.exists("CAF\xC3\x89.TXT")) << "a non-ASCII letter must not be folded";

    // The host directory keeps the host's exact names.
    FileSystem tree;
    ASSERT_EQ(tree.mount(dir / "tree"), 0);
    EXPECT_FALSE(tree.exists("Ships/Red.PNG"));
}

TEST_F(DataTree, TheFirstMountedSourceWins) {
    // This readme.txt has 5 bytes and the one in the tree 6, so the size alone tells which source
    // answered.
    writeFile(dir / "other/readme.txt", std::string("other"));
    FileSystem directoryFirst;
    ASSERT_EQ(directoryFirst.mount(dir / "other"), 0);
    ASSERT_EQ(directoryFirst.mount(dir / "py-stored.zip"), 0);
    EXPECT_EQ(directoryFirst.read("readme.txt")->size, 5);
    // A name the first source lacks falls through to the next one.
    EXPECT_EQ(directoryFirst.read("tex/a.png")->size, 300) << "names only the archive has";

    FileSystem archiveFirst;
    ASSERT_EQ(archiveFirst.mount(dir / "py-stored.zip"), 0);
    ASSERT_EQ(archiveFirst.mount(dir / "other"), 0);
    EXPECT_EQ(archiveFirst.read("readme.txt")->size, 6);
}

TEST_F(DataTree, MountAddsOnlyWhatCanBeRead) {
    FileSystem files;
    EXPECT_EQ(files.mount(dir / "tree"), 0);
    // Mounting a path again reports success but adds no second source, so the count stays at one.
    EXPECT_EQ(files.mount(dir / "tree"), 0) << "the same path again";
    EXPECT_EQ(files.sourceCount(), 1u);

    // An empty path, a missing one and a file that is no archive each return 1 and leave the list
    // of sources as it was.
    EXPECT_EQ(files.mount(""), 1);
    EXPECT_EQ(files.mount(dir / "nothing-here"), 1);
    EXPECT_EQ(files.mount(dir / "tree/readme.txt"), 1) << "a file that is no archive";
    EXPECT_EQ(files.sourceCount(), 1u);
}

// The patch names the kind of damage, the entry and, where needed, a value, separated by colons.
// The line is the exact console text expected from reading that entry.
struct Damage {
    const char* label;
    const char* method;
    std::string patch;
    std::string line;
};

// Each damaged archive also holds an intact entry, which must stay readable.
TEST_F(DataTree, DamagedEntriesPrintTheirLineAndGiveNothing) {
    const std::string red = dir / "tree/ships/red.png";
    // The true size of red.png is 70000. Writing 70001 in the central directory alone makes the
    // two records disagree, while 70100 in both agrees with itself and only shows when the data
    // ends 100 bytes early. The value 2147483000 still fits a signed 32-bit size but is far beyond
    // what the packed data could yield. The -3 is zlib's code for a data error.
    const std::vector<Damage> cases = {
        {"checksum mismatch", "stored", "flip:red.png", "Error closing file.\n"},
        {"directories disagree on the size", "deflated", "central-size:red.png:70001",
         "Could not open file.\n"},
        {"corrupt deflate data", "deflated", "bad-block:red.png", "Error reading file. (-3)\n"},
        {"size larger than the data", "deflated", "both-sizes:red.png:70100",
         "File shorter than its entry says. (70000 of 70100 bytes)\n"},
        {"implausible size", "deflated", "both-sizes:red.png:2147483000",
         "Entry size impossible for its data. (2147483000 bytes)\n"},
    };
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.label);
        makeZip(dir, "damaged.zip", damage.method,
                {{"red.png", red}, {"readme.txt", dir / "tree/readme.txt"}}, damage.patch);
        FileSystem files;
        // Mounting and looking up still succeed, since the damage concerns one entry and comes to
        // light only when that entry is read.
        ASSERT_EQ(files.mount(dir / "damaged.zip"), 0);
        EXPECT_TRUE(files.exists("red.png"));
        captureConsole();
        std::unique_ptr<FileData> data = files.read("red.png");
        EXPECT_EQ(capturedConsole(), damage.line);
        EXPECT_EQ(data, nullptr);
        // The same file system is used again on purpose: a failed read must not spoil the next
        // one.
        std::unique_ptr<FileData> intact = files.read("readme.txt");
        ASSERT_TRUE(intact);
        EXPECT_EQ(intact->size, 6);
    }
}

TEST_F(DataTree, ArchiveDirectoriesAreDecidedByTheFirstEntryWithTheName) {
    const std::string content = dir / "tree/readme.txt";
    const std::string longName(300, 'x');
    const std::string veryLongName(1000, 'y');
    // Both names begin with "tex". The first is followed by a dot and not a separator, and it
    // settles the question although a later entry does lie under tex/.
    makeZip(dir, "file-first.zip", "stored", {{"tex.png", content}, {"tex/a.png", content}});
    makeZip(dir, "folder-only.zip", "stored",
            {{"tex/a.png", content},
             {longName + "/b.png", content},
             {veryLongName, content},
             {"win\\a.png", content}});

    ZipSource fileFirst;
    ASSERT_EQ(fileFirst.open(dir / "file-first.zip"), 0);
    EXPECT_FALSE(fileFirst.isDirectory("tex"));

    ZipSource folder;
    ASSERT_EQ(folder.open(dir / "folder-only.zip"), 0);
    EXPECT_TRUE(folder.isDirectory("tex"));
    EXPECT_FALSE(folder.isDirectory("tex/a.png"));
    EXPECT_TRUE(folder.isDirectory(longName)) << "names beyond 255 bytes";
    // These 299 letters begin the long entry's name, but the next character is another x and not a
    // separator. The 600 letters below fail in the same way.
    EXPECT_FALSE(folder.isDirectory(longName.substr(1)));
    EXPECT_FALSE(folder.isDirectory(veryLongName.substr(0, 600)));
    // A backslash inside an entry name counts as a separator too.
    EXPECT_TRUE(folder.isDirectory("win"));
    EXPECT_FALSE(folder.isDirectory("absent"));

    DirectorySource tree;
    ASSERT_EQ(tree.open(dir / "tree"), 0);
    EXPECT_TRUE(tree.isDirectory("ships"));
    EXPECT_FALSE(tree.isDirectory("readme.txt"));
}

} // namespace
