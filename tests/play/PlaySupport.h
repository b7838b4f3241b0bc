#pragma once
// The play tests' ground: the default game content from the run directory,
// the one test window, and the real play state entered afresh for every test
// with the game's generator seeded. Steps are driven by calling update with
// the fixed step, frames by a clock source the test moves.

#include "app/JoystickEvents.h"
#include "app/KeyboardEvent.h"
#include "app/MouseEvents.h"
#include "app/WindowEvents.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

class EnemyShip;

// One fixed step of 1/60 s at full speed, as the clock hands it out.
inline const float kStep = static_cast<float>(1.0 / 60.0);

// Reads config.ini and particle.ini of the run directory into the game's
// settings documents, mounts its data archive for both caches, opens the
// window and binds the default keys. Once per process.
void loadDefaultContent();

class PlayTest : public testing::Test {
protected:
    static void SetUpTestSuite() { loadDefaultContent(); }
    void SetUp() override;
    void TearDown() override;

    // Enters the play state again after seeding the generator.
    void enterWithSeed(std::uint32_t seed);
    // Hides the menu: the world runs from the next step on.
    void startPlay();
    void steps(int count);
    // One frame through the game's own loop, the clock moved on by `seconds`.
    void frame(double seconds);

    static int enemiesInRegistry();
};

// Events as the event source delivers them.
KeyboardEvent& keyEvent(KeyboardEvent& event, bool pressed, int code);
MouseMotionEvent& motionEvent(MouseMotionEvent& event, int x, int y);
MouseButtonEvent& buttonEvent(MouseButtonEvent& event, bool pressed, int button);
JoystickAxisEvent& axisEvent(JoystickAxisEvent& event, int axis, float value);
JoystickButtonEvent& joyButtonEvent(JoystickButtonEvent& event, bool pressed, int button);
