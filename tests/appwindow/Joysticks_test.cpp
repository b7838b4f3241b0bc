// Pads plugged in while the game runs: found within two seconds through the
// event source's frames, lost when pulled out (a button held then is
// released first) and found again when plugged back, each told in one
// console line; without SDL 2's live count beneath, found by the blind
// rescan just as soon. The pad is SDL 2's virtual joystick (VirtualPad).

#include "WindowTestSupport.h"
#include "app/EventSource.h"
#include "kit/Joysticks.h"
#include "kit/RenderDevice.h"
#include "kit/Window.h"
#include "support/ConsoleCapture.h"
#include "support/VirtualPad.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kFoundWithin = 2.0; // seconds, from plugging in or pulling out
constexpr auto kFramePause = std::chrono::milliseconds(16);

struct Frames {
    std::vector<std::string> events; // as described, in order
    double seconds = 0.0;            // until `done` held, or gave up
    bool done = false;
};

class PadPlugging : public WindowTest {
protected:
    void SetUp() override {
        std::string why;
        if (!VirtualPad::available(&why)) {
            GTEST_SKIP() << "no virtual pad: " << why;
        }
        WindowTest::SetUp();
        joysticks().followDevices(true);
        framesUntil([] { return false; }, 0.05); // anything of an earlier test settles
        pads_ = joysticks().count();             // a pad on the machine running the tests
    }
    void TearDown() override {
        joysticks().followDevices(true);
        framesUntil([] { return false; }, 0.05);
    }

    static Joysticks& joysticks() { return RenderDevice::current()->window().joysticks(); }

    // The game's frames of events (every event read, then the watch), until
    // `done` or `limit` seconds.
    static Frames framesUntil(const std::function<bool()>& done, double limit = kFoundWithin) {
        Frames out;
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            eventSource.beginEvents();
            while (eventSource.pollEvent()) {
                out.events.push_back(eventSource.current().describe());
            }
            eventSource.endEvents();
            out.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (done()) {
                out.done = true;
                return out;
            }
            if (out.seconds > limit) {
                return out;
            }
            std::this_thread::sleep_for(kFramePause);
        }
    }

    static bool saw(const Frames& frames, const std::string& text) {
        return std::any_of(frames.events.begin(), frames.events.end(),
                           [&](const std::string& e) { return e.find(text) != std::string::npos; });
    }

    int pads_ = 0;
};

} // namespace

TEST_F(PadPlugging, APadIsFoundLostAndFoundAgainWithinTwoSeconds) {
    captureConsole();
    VirtualPad pad;
    const Frames found = framesUntil([&] { return joysticks().count() == pads_ + 1; });
    EXPECT_TRUE(found.done) << "a pad plugged in is not found";
    EXPECT_LT(found.seconds, kFoundWithin);

    // Its events come through: a button held...
    pad.setButton(5, true);
    const Frames pressed = framesUntil([&] { return false; }, 0.1);
    EXPECT_TRUE(saw(pressed, " button 5 pressed"));

    // ...is released when the pad is pulled out, and the pad is gone.
    pad.pullOut();
    const Frames lost = framesUntil([&] { return joysticks().count() == pads_; });
    EXPECT_TRUE(lost.done) << "a pad pulled out is still counted";
    EXPECT_LT(lost.seconds, kFoundWithin);
    EXPECT_TRUE(saw(lost, " button 5 released")) << "the fire button stays held";

    // Plugged back, it is found again and steers.
    pad.plugIn();
    const Frames again = framesUntil([&] { return joysticks().count() == pads_ + 1; });
    EXPECT_TRUE(again.done) << "a pad plugged back is not found again";
    EXPECT_LT(again.seconds, kFoundWithin);
    pad.setAxis(1, 32767);
    EXPECT_TRUE(saw(framesUntil([] { return false; }, 0.1), " axis 1 value 1.000000"));
    pad.pullOut();
    framesUntil([&] { return joysticks().count() == pads_; });

    const std::string console = capturedConsole();
    EXPECT_NE(console.find("Joystick found: "), std::string::npos) << console;
    EXPECT_NE(console.find("Joystick gone: "), std::string::npos) << console;
    EXPECT_EQ(joysticks().names().size(), static_cast<std::size_t>(pads_));
}

TEST_F(PadPlugging, WithoutTheLiveCountTheBlindRescanFindsAPadWithinTwoSeconds) {
    if (pads_ > 0) {
        GTEST_SKIP() << "a pad is plugged in: the blind rescan waits while one is open";
    }
    joysticks().followDevices(false);
    const int rescansBefore = joysticks().rescans();
    framesUntil([] { return false; }, 0.1); // the blind clock starts
    VirtualPad pad;
    const Frames found = framesUntil([&] { return joysticks().count() == 1; });
    EXPECT_TRUE(found.done) << "the blind rescan finds no pad";
    EXPECT_LT(found.seconds, kFoundWithin);
    // While the pad is open it looks no more: a rescan per second at most before.
    const int rescans = joysticks().rescans();
    EXPECT_LE(rescans - rescansBefore, 3);
    framesUntil([] { return false; }, 1.5);
    EXPECT_EQ(joysticks().rescans(), rescans);
}
