// The way into the settings screen from the menu: Tab, unless the player's
// file gave Tab to an action, which then gets it; the line on the menu
// opens the screen to a click either way.

#include "PlaySupport.h"
#include "app/SystemSettings.h"
#include "display/Display.h"
#include "kit/RawEvent.h"
#include "kit/RenderDevice.h"
#include "player/SettingsScreen.h"
#include "world/PlayState.h"

#include <SDL/SDL.h>
#include <cmath>

namespace {

constexpr int kTab = 9;

class SettingsEntry : public PlayTest {
protected:
    void TearDown() override {
        settingsScreen.close();
        PlayTest::TearDown();
    }

    static void pressTab() {
        KeyboardEvent key;
        playState.handleEvent(keyEvent(key, true, kTab));
        playState.handleEvent(keyEvent(key, false, kTab));
    }

    // A left click on the menu's line "Settings  [Tab]" (top right of the
    // 800 x 600 overlay), in window pixels.
    static void clickTheMenuLine() {
        Viewport v = display.overlayViewport();
        if (v.width() <= 0.0f || v.height() <= 0.0f) {
            const RenderDevice* device = RenderDevice::current();
            ASSERT_NE(device, nullptr);
            v = {0.0f, 0.0f, static_cast<float>(device->width()),
                 static_cast<float>(device->height())};
        }
        RawEvent raw;
        raw.type = RawEvent::MouseButtonDown;
        raw.state = 1;
        raw.button = SDL_BUTTON_LEFT;
        raw.x = static_cast<std::uint16_t>(std::lround(v.x0 + v.width() * 700.0f / 800.0f));
        raw.y = static_cast<std::uint16_t>(std::lround(v.y0 + v.height() * 26.0f / 600.0f));
        MouseButtonEvent click;
        click.assign(raw);
        playState.handleEvent(click);
    }
};

struct Case {
    const char* what;
    int pause; // the pause key the player's file gave
    bool tabOpens;
    bool menuAfterTab;
};

const Case kCases[] = {
    {"Tab free", SDLK_ESCAPE, true, true},
    {"Tab for pause", kTab, false, false},
};

} // namespace

TEST_F(SettingsEntry, TabOpensTheScreenUnlessAnActionHasItAndTheMenuLineAlwaysDoes) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        systemSettings.keys.pause = c.pause;
        enterWithSeed(3);
        frame(kStep);
        ASSERT_TRUE(playState.menuShown());
        ASSERT_FALSE(settingsScreen.isOpen());

        pressTab();
        EXPECT_EQ(settingsScreen.isOpen(), c.tabOpens);
        EXPECT_EQ(playState.menuShown(), c.menuAfterTab);
        settingsScreen.close();
        if (!playState.menuShown()) {
            pressTab(); // the pause key again: the menu is back
            ASSERT_TRUE(playState.menuShown());
        }

        frame(kStep);
        clickTheMenuLine();
        EXPECT_TRUE(settingsScreen.isOpen());
        settingsScreen.close();
    }
}
