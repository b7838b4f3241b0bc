/*
 * Exercises the lookup of per-user folders, the creation of nested folders and the replacement of
 * whole files. The lookup test pins HOME, then walks a table whose rows each set or clear one XDG
 * variable and call one folder function. The other two tests use fixed folders under the system's
 * temporary directory and clear them first, so leftovers of an aborted run cannot change the
 * result.
 */
#include "kit/AtomicFile.h"
#include "kit/UserFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Sets or clears an environment variable for one test and restores it.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied, since a later setenv may invalidate the pointer getenv gave.
            old_ = old;
            had_ = true;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // had_ keeps an unset variable apart from one set to nothing, so the first is removed again.
    ~ScopedVariable() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

private:
    // Only the pointer is kept and the destructor reads it, so the name must outlive this object.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct FolderCase {
    const char* variable;
    const char* value; // nullptr: unset
    std::string (*folder)();
    const char* expected;
};

const FolderCase kFolderCases[] = {
    {"XDG_CONFIG_HOME", "/x/conf", UserFolders::config, "/x/conf/corvantis"},
    {"XDG_CONFIG_HOME", nullptr, UserFolders::config, "/home/p/.config/corvantis"},
    {"XDG_CONFIG_HOME", "relative/conf", UserFolders::config, "/home/p/.config/corvantis"},
    {"XDG_DATA_HOME", "/x/data", UserFolders::data, "/x/data/corvantis"},
    {"XDG_DATA_HOME", "", UserFolders::data, "/home/p/.local/share/corvantis"},
    {"XDG_PICTURES_DIR", "/x/pics", UserFolders::pictures, "/x/pics/Corvantis"},
    {"XDG_PICTURES_DIR", nullptr, UserFolders::pictures, "/home/p/Pictures/Corvantis"},
};

} // namespace

TEST(UserFolders, FollowTheBaseDirectoryRules) {
    ScopedVariable home("HOME", "/home/p");
    for (const FolderCase& c : kFolderCases) {
        // Restored at the end of each pass, so no row sees the previous row's value.
        ScopedVariable variable(c.variable, c.value);
        EXPECT_EQ(c.folder(), c.expected) << c.variable << "=" << (c.value ? c.value : "(unset)");
    }
}

TEST(UserFolders, MakeFoldersCreatesEveryMissingParent) {
    const auto root = std::filesystem::temp_directory_path() / "corvantis-userfolders";
    std::filesystem::remove_all(root);
    const auto deep = root / "a" / "b" / "c";
    EXPECT_TRUE(UserFolders::makeFolders(deep.string()));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_TRUE(UserFolders::makeFolders(deep.string())) << "an existing folder is fine";

    // The temporary stream closes at the end of this statement, so the file exists before the
    // checks below.
    std::ofstream(root / "file") << "x";
    EXPECT_FALSE(UserFolders::makeFolders((root / "file" / "sub").string()));
    EXPECT_FALSE(UserFolders::makeFolders((root / "file").string())) << "a file is no folder";
    std::filesystem::remove_all(root);
}

TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNoTemporary) {
    const auto root = std::filesystem::temp_directory_path() / "corvantis-atomicfile";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    const auto target = root / "record";

    ASSERT_TRUE(writeFileAtomically(target.string(), "first version, longer"));
    // Shorter than the first version, so leftover bytes would show; the explicit length 6 keeps
    // the zero byte and the "nd" after it.
    ASSERT_TRUE(writeFileAtomically(target.string(), std::string("sec\0nd", 6)));
    EXPECT_EQ(readAll(target), std::string("sec\0nd", 6));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root),
                            std::filesystem::directory_iterator()),
              1);

    std::string error;
    EXPECT_FALSE(writeFileAtomically((root / "missing" / "record").string(), "x", &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    std::filesystem::remove_all(root);
}
