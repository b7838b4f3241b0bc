// The best-run file on disk: each kind of bad file is one console line and
// an empty record; a run is written only when it beats what the file holds,
// whole, into folders made on demand; an unreadable file is never written
// over; a corrupt one is replaced by the next run.

#include "player/BestRunFile.h"
#include "player/RunRecordText.h"
#include "support/ConsoleCapture.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The shot counts are fixed, so two calls with the same arguments give records with the same
// `recordText`; the tests rely on this when they compare a file with a record built afresh.
RunRecord run(std::int32_t raiders, float seconds) {
    RunRecord record;
    record.raiders = raiders;
    record.seconds = seconds;
    record.shotsFired = 20;
    record.shotsHit = 5;
    return record;
}

// Takes the bytes as they are, line ends included, so a comparison with `recordText` fails on a
// cut-off write or on leftovers of a longer file.
std::string readText(const std::string& path) {
    const std::vector<std::uint8_t> bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Opens `path` and returns what the console said.
std::string openCapturing(BestRunFile& file, const std::string& path) {
    // The capture has to start before `open`, which reports while it runs.
    captureConsole();
    file.open(path);
    return capturedConsole();
}

// Files in `folder`, to see that no temporary is left beside the record.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    // The iterator gives no fixed order and throws when the folder is not there. Callers compare
    // with a list of one name, so the order does not matter to them.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST(BestRunFile, EachKindOfBadFileIsOneLineAndAnEmptyRecord) {
    TempDir dir;
    const std::string path = dir / "best-run";
    struct Case {
        const char* name;
        // A plain function pointer, which only lambdas without captures convert to; that is why
        // the path is passed in and not captured.
        void (*make)(const std::string& path);
        BestRunFile::State state;
        std::string line;
    };
    const Case cases[] = {
        {"missing", [](const std::string&) {}, BestRunFile::State::Missing,
         "No best run yet: " + path + "\n"},
        {"corrupt", [](const std::string& p) { writeFile(p, "raiders=lots\n"); },
         BestRunFile::State::Corrupt,
         "The best run " + path +
             " is corrupt (line 1 has a bad value for raiders); starting an empty record\n"},
        {"too long to be a record",
         [](const std::string& p) { writeFile(p, std::string(5000, '#')); },
         BestRunFile::State::Corrupt,
         "The best run " + path + " is corrupt (longer than a record); starting an empty record\n"},
        {"a folder by its name",
         [](const std::string& p) { std::filesystem::create_directories(p); },
         BestRunFile::State::Unreadable,
         "Cannot read the best run " + path + " (Is a directory); it is left as it is\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a file or a folder under this name, and
        // `create_directories` would fail on a leftover file. Removing a path that does not exist
        // is no error, so the first case passes here too.
        std::filesystem::remove_all(path);
        c.make(path);
        BestRunFile file;
        // Comparing the whole output also proves that nothing else was printed.
        EXPECT_EQ(openCapturing(file, path), c.line);
        EXPECT_EQ(file.state(), c.state);
        EXPECT_FALSE(file.best());
    }
}

TEST(BestRunFile, AValidFileIsReadSilently) {
    TempDir dir;
    // 95.5 has an exact binary form, so the check below does not depend on rounding.
    writeFile(dir / "best-run", recordText(run(12, 95.5f)));
    BestRunFile file;
    EXPECT_EQ(openCapturing(file, dir / "best-run"), "");
    EXPECT_EQ(file.state(), BestRunFile::State::Read);
    ASSERT_TRUE(file.best());
    EXPECT_EQ(file.best()->raiders, 12);
    EXPECT_FLOAT_EQ(file.best()->seconds, 95.5f);
}

TEST(BestRunFile, ARunIsWrittenOnlyWhenItBeatsTheRecordAndNeverOverwrittenByLess) {
    TempDir dir;
    // The data folder does not exist yet: it is made on the first write.
    const std::string folder = dir / "share/corvantis";
    const std::string path = folder + "/best-run";
    BestRunFile file;
    openCapturing(file, path);

    struct Offer {
        RunRecord run;
        bool newBest;
        RunRecord onDisk; // what the file holds afterwards
    };
    // The rows build on each other, as one `file` takes them in order: 3 raiders in 41 seconds
    // wins only because 3 in 40 is held by then, and the last row loses to the 7 raiders of the
    // row before it.
    const Offer offers[] = {
        {run(3, 40), true, run(3, 40)},   // anything beats no record
        {run(2, 900), false, run(3, 40)}, // fewer raiders, however long
        {run(3, 40), false, run(3, 40)},  // a tie
        {run(3, 41), true, run(3, 41)},   // as many raiders, longer
        {run(7, 10), true, run(7, 10)},   // more raiders, however short
        {run(0, 1000), false, run(7, 10)},
    };
    for (const Offer& o : offers) {
        SCOPED_TRACE(std::to_string(o.run.raiders) + " raiders in " +
                     std::to_string(o.run.seconds));
        // Started anew for each offer, so the check below hears this offer alone.
        captureConsole();
        EXPECT_EQ(file.offer(o.run), o.newBest);
        EXPECT_EQ(capturedConsole(), "") << "writing says nothing";
        EXPECT_EQ(readText(path), recordText(o.onDisk));
        ASSERT_TRUE(file.best());
        EXPECT_EQ(file.best()->raiders, o.onDisk.raiders);
        EXPECT_EQ(filesIn(folder), std::vector<std::string>{"best-run"}) << "no temporary left";
    }

    // A later game reads what this one left.
    BestRunFile later;
    // A second object has nothing in memory, so the 7 raiders it reports can only come from the
    // disk.
    EXPECT_EQ(openCapturing(later, path), "");
    ASSERT_TRUE(later.best());
    EXPECT_EQ(later.best()->raiders, 7);
}

TEST(BestRunFile, ABetterRecordWrittenMeanwhileByAnotherGameIsKeptAndAdopted) {
    TempDir dir;
    const std::string path = dir / "best-run";
    BestRunFile file;
    // The order matters: `file` finds nothing here, so the 9 raiders written next are unknown to
    // it. The offer of 8 would beat its empty memory and is refused only because the disk is
    // looked at again.
    openCapturing(file, path);               // missing
    writeFile(path, recordText(run(9, 30))); // another game, later
    EXPECT_FALSE(file.offer(run(8, 500)));
    EXPECT_EQ(readText(path), recordText(run(9, 30)));
    ASSERT_TRUE(file.best());
    EXPECT_EQ(file.best()->raiders, 9);
}

TEST(BestRunFile, ACorruptFileIsReplacedAndAnUnreadableOneNeverWrittenOver) {
    TempDir dir;
    const std::string corrupt = dir / "corrupt/best-run";
    // The offer below has 1 raider, fewer than the 4 named here, so it would lose if anything of
    // this text still counted.
    writeFile(corrupt, "raiders=4\n");
    BestRunFile replaced;
    openCapturing(replaced, corrupt);
    EXPECT_TRUE(replaced.offer(run(1, 5)));
    EXPECT_EQ(readText(corrupt), recordText(run(1, 5)));
    EXPECT_EQ(replaced.state(), BestRunFile::State::Read);

    const std::string unreadable = dir / "unreadable/best-run";
    // A folder under the record's own name cannot be read as a file whatever rights the user
    // running the tests has.
    std::filesystem::create_directories(unreadable);
    BestRunFile kept;
    openCapturing(kept, unreadable);
    // `open` has already reported the folder; capturing from here shows that the offer adds no
    // second line.
    captureConsole();
    EXPECT_TRUE(kept.offer(run(1, 5))) << "the best of this game, in memory";
    EXPECT_EQ(capturedConsole(), "");
    EXPECT_TRUE(std::filesystem::is_directory(unreadable));
    // The list is of the parent folder, where a temporary beside the record would show.
    EXPECT_EQ(filesIn(dir / "unreadable"), std::vector<std::string>{"best-run"});
    ASSERT_TRUE(kept.best());
    EXPECT_EQ(kept.best()->raiders, 1);
}

TEST(BestRunFile, AFolderThatCannotBeMadeIsOneLineAndTheGameGoesOn) {
    TempDir dir;
    // A plain file in the middle of the path makes creating the folders below it fail, again
    // whatever the user's rights.
    writeFile(dir / "blocker", "a file where the folder should be");
    const std::string path = dir / "blocker/corvantis/best-run";
    BestRunFile file;
    openCapturing(file, path);
    captureConsole();
    // True means the run is the best this object knows, not that it reached the disk; the failed
    // write is told only by the console line.
    EXPECT_TRUE(file.offer(run(2, 5)));
    EXPECT_EQ(capturedConsole(),
              "Cannot write the best run " + path + " (cannot make its folder: Not a directory)\n");
    ASSERT_TRUE(file.best());
    EXPECT_EQ(file.best()->raiders, 2);
}

TEST(BestRunFile, WithoutAFileTheBestIsKeptInMemory) {
    BestRunFile file;
    EXPECT_EQ(file.state(), BestRunFile::State::Closed);
    EXPECT_TRUE(file.offer(run(2, 5)));
    // Loses on raiders, 1 against 2, though it lasted ten times as long: the ranking is the same
    // with no file opened.
    EXPECT_FALSE(file.offer(run(1, 50)));
    ASSERT_TRUE(file.best());
    EXPECT_EQ(file.best()->raiders, 2);
}

} // namespace
