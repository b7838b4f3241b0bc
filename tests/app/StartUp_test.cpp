/*
 * Tests reading the settings at start-up and releasing the entities at shutdown.
 * readSystemSettings fills the global systemSettings from a file found through the current
 * directory, so the fixture resets that global around its tests, and one test changes directory to
 * make the file missing. The shutdown test puts entities into the global entityRegistry and counts
 * their destructor calls.
 */
#include "app/SystemSettings.h"
#include "entities/Entity.h"
#include "main/StartUp.h"
#include "support/ConsoleCapture.h"
#include "world/EntityRegistry.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class ReadSystemSettingsTest : public testing::Test {
protected:
    void SetUp() override { systemSettings = SystemSettings{}; }
    void TearDown() override { systemSettings = SystemSettings{}; }
};

} // namespace

TEST_F(ReadSystemSettingsTest, ReadsEveryValue) {
    readSystemSettings();
    const SystemSettings& s = systemSettings;
    EXPECT_EQ(s.width, 1024);
    EXPECT_EQ(s.height, 768);
    EXPECT_EQ(s.samples, 4);
    EXPECT_EQ(s.fullscreen, 2);
    EXPECT_EQ(s.vsync, 0);
    EXPECT_EQ(s.keys.up, 273); // names are trimmed and case-insensitive
    EXPECT_EQ(s.keys.down, 115);
    EXPECT_EQ(s.keys.left, 97);
    EXPECT_EQ(s.keys.right, 100);
    EXPECT_EQ(s.keys.togglePlayer2, 283);
    EXPECT_EQ(s.keys.pause, 27);
    EXPECT_EQ(s.keys.slowmo, 304);
    EXPECT_EQ(s.keys.restart, 286);
    EXPECT_EQ(s.keys.quit, 0); // an unknown name binds no key
    EXPECT_EQ(s.keys.screenshot, 261);
    EXPECT_EQ(s.shake_decay, 0.9f);
    EXPECT_EQ(s.shake_smooth, 0.6f);
    EXPECT_EQ(s.shake_scale, 1.0f);
}

TEST_F(ReadSystemSettingsTest, MissingFileLeavesZerosAndOneLine) {
    const std::filesystem::path fixture = std::filesystem::current_path();
    std::filesystem::create_directories("empty");
    std::filesystem::current_path("empty");
    systemSettings.width = 5; // start-up overwrites, it does not skip
    captureConsole();
    readSystemSettings();
    const std::string output = capturedConsole();
    // The working directory belongs to the whole process, so it is put back before the checks and
    // later tests can find their files.
    std::filesystem::current_path(fixture);

    EXPECT_EQ(output, "Error opening output file\n");
    EXPECT_EQ(systemSettings.width, 0);
    EXPECT_EQ(systemSettings.keys.quit, 0);
    EXPECT_EQ(systemSettings.shake_scale, 0.0f);
}

namespace {

// Reports its destruction through a reference to the test's counter, which therefore has to
// outlive the entity.
struct CountedEntity : Entity {
    explicit CountedEntity(int& destroyed) : destroyed_(destroyed) {}
    ~CountedEntity() override { ++destroyed_; }
    int& destroyed_;
};

} // namespace

TEST(ShutDown, ReleasesEveryEntityInTheRegistryAndItsQueues) {
    int destroyed = 0;
    entityRegistry.add(new CountedEntity(destroyed));
    // Takes the first entity out of the queue, so shutDown meets one entity in the registry proper
    // and one still waiting; a count of 2 needs both destroyed.
    entityRegistry.flush();
    entityRegistry.add(new CountedEntity(destroyed)); // still queued
    shutDown();
    EXPECT_TRUE(entityRegistry.empty());
    EXPECT_EQ(destroyed, 2);
}
