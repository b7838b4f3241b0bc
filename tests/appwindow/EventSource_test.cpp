/*
 * Pushes raw SDL events into the queue and checks what EventSource makes of them. pollEvent takes
 * the next event it knows, skipping other types, and current() then refers to the translated
 * object, or to a null event when nothing was left. The tests identify that object by its
 * description text and by nine type tests, of which one answers true for a translated event. They
 * push their whole batch before polling, because the window system may add events of its own
 * behind it.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "WindowTestSupport.h"
#include "app/EventSource.h"

namespace {

class EventSourceTest : public WindowTest {
protected:

    // Which of the nine type tests answer true, in slot order.
    static std::array<bool, 9> typeTests(const InputEvent& e) {
        return {e.isActive(),       e.isKeyboard(),       e.isMouseButton(),
                e.isMouseMotion(),  e.isQuit(),           e.isJoystickAxis(),
                e.isJoystickButton(), e.isJoystickHat(),  e.isJoystickBall()};
    }

    // Polls until nothing is pending. The window system may still send focus
    // and pointer events of its own (other tests' windows come and go on the
    // same display); they come after the pushed events and are all this allows.
    void expectNothingButWindowNoise() {
        while (source.pollEvent()) {
            EXPECT_TRUE(source.current().isActive() || source.current().isMouseMotion())
                << source.current().describe();
        }
        // The poll that returns false also puts the null event back, so current() does not go on
        // showing the last real event.
        EXPECT_EQ(source.current().describe(), "Null Event");
    }

    // Googletest builds a new fixture for each test, so a test starts with a source that has not
    // been polled yet.
    EventSource source;
};

// The values serve as indexes into the array from typeTests, so both must keep the same order.
enum TypeTest { kActive, kKeyboard, kMouseButton, kMouseMotion, kQuit, kAxis, kButton, kHat, kBall };

// Zeroes the whole event before setting its type. Fields a case leaves alone are therefore 0,
// which is why some joystick descriptions say "joystick 0" without a device being set.
SDL_Event event(Uint8 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

struct Case {
    SDL_Event raw;
    TypeTest test;
    std::string description;
};

std::vector<Case> translationCases() {
    std::vector<Case> cases;
    // One event is reused for several cases, and push_back stores a copy. Values carry over until
    // event() is called again: the second motion case keeps y = 20 and rel(-3, 4) from the first.
    // Moving a case can change the text it has to expect.
    SDL_Event e = event(SDL_ACTIVEEVENT);
    e.active.gain = 1;
    e.active.state = SDL_APPACTIVE | SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS;
    cases.push_back({e, kActive, "Active Event: active input focus mouse focus gained "});
    e.active.gain = 0;
    e.active.state = SDL_APPINPUTFOCUS;
    cases.push_back({e, kActive, "Active Event: input focus lost "});

    // Modifiers are listed in a fixed order, not in the order of pressing.
    cases.push_back({keyEvent(true, SDLK_a, KMOD_LSHIFT | KMOD_RCTRL, 'A'), kKeyboard,
                     "Keyboard Event: A (97) RCTRL LSHIFT pressed "});
    cases.push_back({keyEvent(false, SDLK_F10, 0), kKeyboard, "Keyboard Event: F10 (291) released "});
    // The mask has eight bits set and all eight modifier names appear. Code 37 has no key name,
    // which leaves two spaces before "(37)".
    cases.push_back({keyEvent(true, 37, 0xFC3), kKeyboard,
                     "Keyboard Event:  (37) LALT RALT LCTRL RCTRL LSHIFT RSHIFT LMETA RMETA pressed "});

    cases.push_back({quitEvent(), kQuit, "Quit Event"});

    e = event(SDL_MOUSEMOTION);
    e.motion.state = SDL_BUTTON_LMASK | SDL_BUTTON_RMASK;
    e.motion.x = 10;
    e.motion.y = 20;
    e.motion.xrel = -3;
    e.motion.yrel = 4;
    cases.push_back({e, kMouseMotion, "Mouse Motion Event: LEFT RIGHT abs(10, 20) rel(-3, 4) "});
    e.motion.state = SDL_BUTTON_MMASK;
    // The largest value of SDL's unsigned 16-bit coordinate; it has to print as 65535 and not as
    // -1.
    e.motion.x = 65535;
    cases.push_back({e, kMouseMotion, "Mouse Motion Event: MIDDLE abs(65535, 20) rel(-3, 4) "});

    e = event(SDL_MOUSEBUTTONDOWN);
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.state = SDL_PRESSED;
    e.button.x = 7;
    e.button.y = 8;
    cases.push_back({e, kMouseButton, "Mouse Button Event: RIGHT pressed abs(7, 8) "});
    e.type = SDL_MOUSEBUTTONUP;
    // A wheel button has no word in the description, so the text goes straight from the event's
    // name to "released".
    e.button.button = SDL_BUTTON_WHEELUP;
    e.button.state = SDL_RELEASED;
    cases.push_back({e, kMouseButton, "Mouse Button Event: released abs(7, 8) "});

    e = event(SDL_JOYAXISMOTION);
    e.jaxis.which = 1;
    e.jaxis.axis = 2;
    // Positive values are divided by 32767 and negative ones by 32768, so both ends reach exactly
    // 1 in size. That makes the middle uneven: 16384 gives 0.500015 but -16384 gives -0.500000.
    for (auto [value, text] : {std::pair{32767, "1.000000"}, std::pair{-32768, "-1.000000"},
                               std::pair{0, "0.000000"}, std::pair{16384, "0.500015"},
                               std::pair{-16384, "-0.500000"}}) {
        e.jaxis.value = static_cast<Sint16>(value);
        cases.push_back({e, kAxis, std::string("Joystick Axis Event: joystick 1 axis 2 value ") + text});
    }

    e = event(SDL_JOYBUTTONDOWN);
    e.jbutton.button = 7;
    e.jbutton.state = SDL_PRESSED;
    cases.push_back({e, kButton, "Joystick Button Event: joystick 0 button 7 pressed"});
    e.type = SDL_JOYBUTTONUP;
    e.jbutton.which = 3;
    e.jbutton.state = SDL_RELEASED;
    cases.push_back({e, kButton, "Joystick Button Event: joystick 3 button 7 released"});

    e = event(SDL_JOYHATMOTION);
    e.jhat.hat = 1;
    e.jhat.value = SDL_HAT_CENTERED;
    cases.push_back({e, kHat, "Joystick Hat Event: joystick 0 hat 1 centered"});
    // A diagonal is two direction bits in one value, and the text puts the vertical one first: "up
    // right", "down left".
    e.jhat.value = SDL_HAT_RIGHTUP;
    cases.push_back({e, kHat, "Joystick Hat Event: joystick 0 hat 1 up right"});
    e.jhat.value = SDL_HAT_LEFTDOWN;
    cases.push_back({e, kHat, "Joystick Hat Event: joystick 0 hat 1 down left"});

    e = event(SDL_JOYBALLMOTION);
    e.jball.which = 2;
    e.jball.ball = 1;
    e.jball.xrel = 5;
    e.jball.yrel = -6;
    cases.push_back({e, kBall, "Joystick Ball Event: joystick 2 ball 1 rel(5, -6) "});
    return cases;
}

} // namespace

// Polls the events back in the order they were pushed. A failed poll ends the test at once, since
// the remaining cases would then be compared with the wrong events.
TEST_F(EventSourceTest, RawEventsBecomeTheirClassesWithTheirDescriptions) {
    const std::vector<Case> cases = translationCases();
    for (const Case& c : cases) {
        pushEvent(c.raw);
    }
    source.beginEvents();
    for (const Case& c : cases) {
        ASSERT_TRUE(source.pollEvent()) << c.description;
        EXPECT_EQ(source.current().describe(), c.description);
        std::array<bool, 9> expected{};
        // Comparing the whole array also catches an event that answers true to a second type test.
        expected[c.test] = true;
        EXPECT_EQ(typeTests(source.current()), expected) << c.description;
    }
    expectNothingButWindowNoise();
    source.endEvents();
}

// The static_casts below are only valid for the matching class, so each one stands behind an
// ASSERT on the type test. The references are read before the next poll, because the source may
// reuse the object behind them.
TEST_F(EventSourceTest, Accessors) {
    pushEvent(keyEvent(true, SDLK_w, KMOD_LSHIFT, 'W'));
    SDL_Event e = event(SDL_MOUSEBUTTONDOWN);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = 300;
    e.button.y = 200;
    pushEvent(e);
    e = event(SDL_JOYAXISMOTION);
    e.jaxis.axis = 3;
    e.jaxis.value = -32768;
    pushEvent(e);
    e = event(SDL_JOYBUTTONUP);
    // The state field stays 0, which is SDL_RELEASED, so pressed() has to be false below.
    e.jbutton.button = 5;
    pushEvent(e);

    ASSERT_TRUE(source.pollEvent());
    ASSERT_TRUE(source.current().isKeyboard());
    const auto& key = static_cast<const KeyboardEvent&>(source.current());
    EXPECT_TRUE(key.pressed());
    EXPECT_EQ(key.keyCode(), SDLK_w);
    EXPECT_EQ(key.modifiers(), KMOD_LSHIFT);
    EXPECT_EQ(key.character(), static_cast<std::uint32_t>('W'));

    ASSERT_TRUE(source.pollEvent());
    ASSERT_TRUE(source.current().isMouseButton());
    const auto& button = static_cast<const MouseButtonEvent&>(source.current());
    EXPECT_TRUE(button.pressed());
    EXPECT_TRUE(button.isLeft());
    EXPECT_FALSE(button.isRight());
    EXPECT_EQ(button.x(), 300);
    EXPECT_EQ(button.y(), 200);

    ASSERT_TRUE(source.pollEvent());
    ASSERT_TRUE(source.current().isJoystickAxis());
    const auto& axis = static_cast<const JoystickAxisEvent&>(source.current());
    EXPECT_EQ(axis.axis(), 3);
    EXPECT_EQ(axis.normalisedValue(), -1.0f);

    ASSERT_TRUE(source.pollEvent());
    ASSERT_TRUE(source.current().isJoystickButton());
    const auto& joyButton = static_cast<const JoystickButtonEvent&>(source.current());
    EXPECT_EQ(joyButton.button(), 5);
    EXPECT_FALSE(joyButton.pressed());
}

// The values 1 and -1 show the two divisors at their smallest step: 1/32767 against -1/32768. The
// comparison is exact, with no tolerance for rounding.
TEST_F(EventSourceTest, AxisNormalisationReachesBothEnds) {
    // Everything is pushed before the first poll: the window system's own
    // events can only come after the pushed ones.
    const std::pair<int, float> cases[] = {
        {32767, 1.0f}, {-32768, -1.0f}, {0, 0.0f}, {1, 1.0f / 32767.0f}, {-1, -1.0f / 32768.0f}};
    for (auto [raw, expected] : cases) {
        SDL_Event e = event(SDL_JOYAXISMOTION);
        e.jaxis.value = static_cast<Sint16>(raw);
        pushEvent(e);
    }
    // Walks the same array in the same order as the pushing loop, so each event meets its own
    // expected value.
    for (auto [raw, expected] : cases) {
        ASSERT_TRUE(source.pollEvent());
        ASSERT_TRUE(source.current().isJoystickAxis()) << source.current().describe();
        EXPECT_EQ(static_cast<const JoystickAxisEvent&>(source.current()).normalisedValue(),
                  expected)
            << raw;
    }
}

// Four events without a class of their own stand before the key press, and a single pollEvent has
// to pass over all of them. Returning false at the first would make a frame end its event loop
// with input still waiting.
TEST_F(EventSourceTest, UnlistedTypesAreSkippedWithinOnePoll) {
    SDL_Event resize = event(SDL_VIDEORESIZE);
    resize.resize.w = 100;
    resize.resize.h = 100;
    pushEvent(resize);
    pushEvent(event(SDL_VIDEOEXPOSE));
    pushEvent(event(SDL_USEREVENT));
    pushEvent(event(SDL_USEREVENT + 5));
    pushEvent(keyEvent(true, SDLK_SPACE));
    ASSERT_TRUE(source.pollEvent());
    EXPECT_EQ(source.current().describe(), "Keyboard Event: Spc (32) pressed ");
    expectNothingButWindowNoise();
}

// The null event answers false to all nine type tests, both before the first poll and after a poll
// that found nothing.
TEST_F(EventSourceTest, NothingPendingLeavesTheNullEvent) {
    EXPECT_EQ(source.current().describe(), "Null Event"); // before any poll
    EXPECT_EQ(typeTests(source.current()), (std::array<bool, 9>{}));
    pushEvent(keyEvent(true, SDLK_a));
    ASSERT_TRUE(source.pollEvent());
    expectNothingButWindowNoise();
    EXPECT_EQ(typeTests(source.current()), (std::array<bool, 9>{}));
}

// A pointer or reference to current() does not keep an old event: after the second poll `down`
// describes the release. Code that needs an event later has to copy its values.
TEST_F(EventSourceTest, KeyDownAndUpShareOneObject) {
    pushEvent(keyEvent(true, SDLK_UP));
    pushEvent(keyEvent(false, SDLK_UP));
    ASSERT_TRUE(source.pollEvent());
    const InputEvent* down = &source.current();
    EXPECT_EQ(down->describe(), "Keyboard Event: Up (273) pressed ");
    ASSERT_TRUE(source.pollEvent());
    EXPECT_EQ(&source.current(), down);
    EXPECT_EQ(down->describe(), "Keyboard Event: Up (273) released ");
}
