#include "WindowManager.h"
#include "app/SystemSettings.h"
#include "kit/Clock.h"
#include "kit/Random.h"
#include "kit/RenderDevice.h"
#include "kit/Window.h"
#include "main/StartUp.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

// The first draws of the generator after seeding it with the given wall-clock time.
std::vector<int> drawsAfterSeed(double wallSeconds) {
    Random::seed(static_cast<std::uint32_t>(static_cast<std::int64_t>(wallSeconds * 11.0)));
    return {Random::next(), Random::next(), Random::next()};
}

} // namespace

TEST(StartUp, OpensTheConfiguredWindowAndSeedsFromTheWallClock) {
    const double before = Clock::wallSeconds();
    startUp();
    const std::vector<int> draws = {Random::next(), Random::next(), Random::next()};
    const double after = Clock::wallSeconds();

    ASSERT_TRUE(windowManager.isInitialised());
    Window& window = RenderDevice::current()->window();
    EXPECT_EQ(window.width(), 320);
    EXPECT_EQ(window.height(), 240);
    EXPECT_EQ(window.caption(), "Corvantis");
    EXPECT_EQ(systemSettings.keys.quit, 291);

    // Eleven seeds a second: one of the ticks between the two readings seeded it.
    bool matched = false;
    for (double t = before; t <= after + 1.0 / 11.0 && !matched; t += 1.0 / 22.0) {
        matched = drawsAfterSeed(t) == draws;
    }
    EXPECT_TRUE(matched);
    EXPECT_NE(drawsAfterSeed(before - 1000.0), draws);

    shutDown();
    windowManager.shutDown();
    systemSettings = SystemSettings{};
}
