// The head-up display, the menu, the settings screen, the results panel and
// the "Play together" pages, drawn with two players in windows of three
// sizes: no two texts share a pixel of the window, no text crosses the edge
// of a panel it lies on or of the window, nothing of the frame-rate text
// stays on the menu, and the settings screen hides the menu's own words.
// With CORVANTIS_PICTURES naming a folder, every frame checked is also
// written there as a PNG file.

#include "PlaySupport.h"
#include "app/KeyNames.h"
#include "app/SystemSettings.h"
#include "display/Display.h"
#include "display/DisplayList.h"
#include "display/HudObjects.h"
#include "display/PanelBox.h"
#include "display/Sprite.h"
#include "display/TextLabel.h"
#include "entities/PlayerShip.h"
#include "kit/ImageCodec.h"
#include "netgame/NetworkGame.h"
#include "netgame/PlayTogetherScreen.h"
#include "player/ScreenKeys.h"
#include "player/SettingsScreen.h"
#include "player/WindowRestart.h"
#include "support/TestWindow.h"
#include "world/EnemyWaves.h"
#include "world/PlayState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kOverlayWidth = 800.0f;
constexpr float kOverlayHeight = 600.0f;
constexpr float kPanelEdge = 2.0f; // a panel's neon edge, inside its box
constexpr float kVisible = 0.02f;  // opacity below which nothing shows
constexpr int kFadeFrames = 45;    // a menu fade takes about 34 frames

struct WindowSize {
    int width, height;
};

struct Shown {
    std::vector<const TextLabel*> texts;
    std::vector<const PanelBox*> panels;
};

// What the play state adds to the overlay now and shows: a plain sprite over
// the whole overlay at full opacity hides everything under it.
Shown shownOnOverlay() {
    DisplayList world{Ref<Camera2D>()};
    DisplayList overlay{Ref<Camera2D>()};
    playState.renderScene(world, overlay);
    float coveredBelow = -1.0f;
    for (const auto* list : {&overlay.opaque(), &overlay.translucent()}) {
        for (Drawable* drawable : *list) {
            const auto* sprite = dynamic_cast<const Sprite*>(drawable);
            if (sprite && !sprite->texture() && sprite->colour().a >= 0.99f &&
                sprite->size().x >= kOverlayWidth && sprite->size().y >= kOverlayHeight) {
                coveredBelow = std::max(coveredBelow, sprite->getDepth());
            }
        }
    }
    Shown shown;
    for (const auto* list : {&overlay.opaque(), &overlay.translucent()}) {
        for (Drawable* drawable : *list) {
            if (drawable->getDepth() < coveredBelow) {
                continue;
            }
            if (const auto* label = dynamic_cast<const TextLabel*>(drawable)) {
                // An outline shows without its fill.
                const bool seen = label->colour().a > kVisible || label->border().a > kVisible;
                if (seen && label->text().find_first_not_of(' ') != std::string::npos) {
                    shown.texts.push_back(label);
                }
            } else if (const auto* panel = dynamic_cast<const PanelBox*>(drawable)) {
                if (panel->opacity() > kVisible) {
                    shown.panels.push_back(panel);
                }
            }
        }
    }
    return shown;
}

// The window pixels a box covers, as half-open ranges: the first and the
// last partly covered column and row.
struct PixelBox {
    int x0, y0, x1, y1;
    bool overlaps(const PixelBox& o) const {
        return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
};

PixelBox pixelsOf(const OverlayBox& box, const WindowSize& size) {
    const float sx = static_cast<float>(size.width) / kOverlayWidth;
    const float sy = static_cast<float>(size.height) / kOverlayHeight;
    return {static_cast<int>(std::floor(box.left * sx)), static_cast<int>(std::floor(box.top * sy)),
            static_cast<int>(std::ceil(box.right * sx)),
            static_cast<int>(std::ceil(box.bottom * sy))};
}

std::string describe(const TextLabel& label) {
    const OverlayBox b = label.bounds();
    return "\"" + label.text() + "\" (" + std::to_string(b.left) + ", " + std::to_string(b.top) +
           ")-(" + std::to_string(b.right) + ", " + std::to_string(b.bottom) + ")";
}

// No two texts share a pixel; every text lies inside the window and, where it
// touches a panel, inside the panel's edge. Returns how many texts lie in a panel.
int checkLayout(const Shown& shown, const WindowSize& size) {
    const OverlayBox window{0.0f, 0.0f, kOverlayWidth, kOverlayHeight};
    int inPanels = 0;
    for (std::size_t i = 0; i < shown.texts.size(); ++i) {
        const TextLabel& text = *shown.texts[i];
        const OverlayBox box = text.bounds();
        EXPECT_TRUE(window.contains(box)) << describe(text) << " leaves the window";
        for (const PanelBox* panel : shown.panels) {
            const OverlayBox& outer = panel->box();
            const OverlayBox inner{outer.left + kPanelEdge, outer.top + kPanelEdge,
                                   outer.right - kPanelEdge, outer.bottom - kPanelEdge};
            if (outer.overlaps(box)) {
                EXPECT_TRUE(inner.contains(box))
                    << describe(text) << " crosses the edge of the panel (" << outer.left << ", "
                    << outer.top << ")-(" << outer.right << ", " << outer.bottom << ")";
                ++inPanels;
            }
        }
        for (std::size_t j = i + 1; j < shown.texts.size(); ++j) {
            const TextLabel& other = *shown.texts[j];
            EXPECT_FALSE(pixelsOf(box, size).overlaps(pixelsOf(other.bounds(), size)))
                << describe(text) << " and " << describe(other) << " overlap";
        }
    }
    return inPanels;
}

bool shows(const Shown& shown, const std::string& prefix) {
    for (const TextLabel* text : shown.texts) {
        if (text->text().rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

// The brightest channel over a band of the overlay, read back from the window.
int brightest(const Image& frame, const WindowSize& size, const OverlayBox& band) {
    const PixelBox p = pixelsOf(band, size);
    int most = 0;
    for (int y = std::max(p.y0, 0); y < std::min(p.y1, frame.height); ++y) {
        for (int x = std::max(p.x0, 0); x < std::min(p.x1, frame.width); ++x) {
            const Rgb c = rgbAt(frame, x, y);
            most = std::max({most, c.r, c.g, c.b});
        }
    }
    return most;
}

class HudLayout : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // The menu's third line, as the game has it; its browser never
        // broadcasts here.
        together_ =
            std::make_unique<PlayTogetherScreen>(network_, PlayTogetherScreen::Options{false, {}});
        playState.setTogetherScreen(together_.get());
    }
    void TearDown() override {
        settingsScreen.close();
        together_->close();
        playState.setTogetherScreen(nullptr);
        playState.setSharedGame(nullptr);
        network_.close();
        resize({800, 600});
        PlayTest::TearDown();
    }

    static void resize(const WindowSize& size) {
        systemSettings.width = size.width;
        systemSettings.height = size.height;
        systemSettings.fullscreen = 0;
        systemSettings.vsync = 0;
        systemSettings.samples = 0;
        restartWindow();
        display.setWorldViewport(
            Viewport{0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height)});
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame(1.0 / 60.0);
        }
    }

    NetworkGame network_;
    std::unique_ptr<PlayTogetherScreen> together_;

    static void keep(const char* name, const WindowSize& size) {
        if (const char* folder = std::getenv("CORVANTIS_PICTURES")) {
            const std::string path = std::string(folder) + "/" + name + "-" +
                                     std::to_string(size.width) + "x" +
                                     std::to_string(size.height) + ".png";
            EXPECT_TRUE(writePng(shownFrame(), path)) << path;
        }
    }
};

TEST_F(HudLayout, NoTextOverlapsAnotherOrCrossesItsPanelAtEveryWindowSize) {
    for (const WindowSize size : {WindowSize{640, 480}, {800, 600}, {1280, 1024}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        resize(size);
        ASSERT_EQ(testDevice().width(), size.width);
        enterWithSeed(3);

        // In play with both players: a panel each for their hit points.
        startPlay();
        playState.togglePlayer2();
        steps(2);
        frames(kFadeFrames);
        Shown hud = shownOnOverlay();
        keep("hud", size);
        EXPECT_EQ(hud.panels.size(), 2u);
        EXPECT_EQ(checkLayout(hud, size), 4) << "each panel holds a name and the hit points";
        EXPECT_TRUE(shows(hud, "Player 1"));
        EXPECT_TRUE(shows(hud, "Player 2"));
        EXPECT_TRUE(shows(hud, "Fps"));

        // The first ship destroyed: the results, beside the second's panel.
        playState.player1()->damage(1000.0f);
        steps(2);
        frames(2);
        Shown results = shownOnOverlay();
        keep("results", size);
        ASSERT_TRUE(playState.runTracker().results().shown());
        EXPECT_EQ(results.panels.size(), 2u);
        // Title, two names, six rows of a name and two figures, the footer;
        // and the second player's name and hit points.
        EXPECT_EQ(checkLayout(results, size), 1 + 2 + 6 * 3 + 1 + 2);

        // The menu: the head-up display faded out, the frame-rate text too.
        playState.toggleMenu();
        frames(kFadeFrames);
        Shown menu = shownOnOverlay();
        keep("menu", size);
        EXPECT_FALSE(shows(menu, "Fps")) << "the frame-rate text stays on the menu";
        EXPECT_TRUE(shows(menu, "Settings"));
        EXPECT_TRUE(shows(menu, "PRESS ESC OR PAD 10 TO START"));
        // A key cap for each of the four moves, the mouse, its two buttons
        // and eight keys, and six of the pad's buttons, each holding its
        // key's or button's name.
        EXPECT_TRUE(shows(menu, "Replays  [F3]"));
        EXPECT_TRUE(shows(menu, "Play together  [F4]"));
        EXPECT_EQ(menu.panels.size(), 23u);
        EXPECT_EQ(checkLayout(menu, size), 23);

        // The settings screen: every line in its panel, the menu hidden
        // beside and below it.
        settingsScreen.open();
        frames(2);
        Shown settings = shownOnOverlay();
        ASSERT_EQ(settings.panels.size(), 1u);
        // The title, the two help lines and the rows shown at the top, each
        // with its name and value: all in the panel, nothing else.
        EXPECT_EQ(checkLayout(settings, size), static_cast<int>(settings.texts.size()));
        EXPECT_EQ(settings.texts.size(), 2 * SettingsScreen::kShownRows + 3);
        const OverlayBox& panel = settings.panels[0]->box();
        const Image shot = shownFrame();
        keep("settings", size);
        EXPECT_LE(brightest(shot, size, {0.0f, 0.0f, panel.left - 1.0f, kOverlayHeight}), 8)
            << "the menu shows left of the settings";
        EXPECT_LE(brightest(shot, size, {panel.right + 1.0f, 0.0f, kOverlayWidth, kOverlayHeight}),
                  8)
            << "the menu shows right of the settings";
        EXPECT_LE(brightest(shot, size, {0.0f, panel.bottom + 1.0f, kOverlayWidth, kOverlayHeight}),
                  8)
            << "the menu shows below the settings";
        // Left of the rows, over the menu's bright title, only the panel's
        // own navy fill (blue 0.13 of full) may show.
        EXPECT_LE(brightest(shot, size, {panel.left + 4.0f, 116.0f, panel.left + 42.0f, 185.0f}),
                  36)
            << "the menu shows through the settings panel";

        // Scrolled to the last row: the pad's rows, the dead zone, reset and
        // back, every line still in the panel and clear of the others.
        settingsScreen.page().select(SettingsPage::kBack);
        frames(2);
        Shown scrolled = shownOnOverlay();
        keep("settings-scrolled", size);
        EXPECT_EQ(checkLayout(scrolled, size), static_cast<int>(scrolled.texts.size()));
        EXPECT_TRUE(shows(scrolled, "Back to the menu"));
        EXPECT_TRUE(shows(scrolled, "Pad dead zone"));
        EXPECT_FALSE(shows(scrolled, "Music volume")) << "the rows do not scroll";
        settingsScreen.close();
    }
}

// The "Play together" pages: every text inside the screen's panel and clear
// of the others, the menu hidden, the host's code and a long reason too.
TEST_F(HudLayout, ThePlayTogetherPagesKeepTheirTextsInTheirPanel) {
    const std::int32_t port = systemSettings.net_port;
    systemSettings.net_port = 0; // a free port, not the game's
    for (const WindowSize size : {WindowSize{640, 480}, {800, 600}, {1280, 1024}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        resize(size);
        enterWithSeed(3);
        frames(kFadeFrames);
        const auto checkPage = [&](const char* name) {
            frames(2);
            const Shown shown = shownOnOverlay();
            keep(name, size);
            ASSERT_EQ(shown.panels.size(), 1u) << name;
            EXPECT_EQ(checkLayout(shown, size), static_cast<int>(shown.texts.size())) << name;
        };
        together_->open();
        checkPage("together");
        together_->showJoin();
        // A join refused before it begins, its reason on the page.
        together_->addressField().setText("192.168.100.200:47700");
        together_->codeField().setText("K7Q-XM");
        together_->join();
        checkPage("together-join");
        EXPECT_FALSE(together_->shownReason().empty());
        together_->back();
        together_->host();
        ASSERT_EQ(together_->page(), PlayTogetherScreen::Page::Host);
        checkPage("together-host");
        together_->close();
        network_.close();
        playState.setSharedGame(nullptr);
    }
    systemSettings.net_port = port;
}

// The menu and the victory picture name the keys as the player bound them,
// and the new-game key only where it starts a new game.
TEST_F(HudLayout, TheScreensNameTheKeysThePlayerBound) {
    enterWithSeed(3);
    ASSERT_TRUE(hudFont);
    struct Case {
        const char* what;
        const char* pause;
        const char* slowmo;
        const char* quit;
        const char* startPrompt;
        const char* leavePrompt;
        const char* slowmoCap;
    };
    const Case cases[] = {
        {"as shipped", "Esc", "L Shft", "F10", "PRESS ESC OR PAD 10 TO START", "PRESS F10 TO LEAVE",
         "Left Shift"},
        {"rebound", "P", "Spc", "Q", "PRESS P OR PAD 10 TO START", "PRESS Q TO LEAVE", "Space"},
        {"slow motion unbound", "Esc", "", "F10", "PRESS ESC OR PAD 10 TO START",
         "PRESS F10 TO LEAVE", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyBindings keys = systemSettings.keys;
        keys.pause = keyCode(c.pause);
        keys.slowmo = keyCode(c.slowmo);
        keys.quit = keyCode(c.quit);
        ScreenKeys screen;
        screen.draw(hudFont, keys, systemSettings.joystick, 1.0f, false);
        const std::vector<const TextLabel*> labels = screen.labels();
        std::vector<std::string> texts;
        for (const TextLabel* label : labels) {
            texts.push_back(label->text());
        }
        auto after = [&](const std::string& text) {
            const auto at = std::find(texts.begin(), texts.end(), text);
            return at == texts.end() || at + 1 == texts.end() ? std::string() : *(at + 1);
        };
        EXPECT_EQ(after("Start / pause"), keyLabel(keys.pause));
        EXPECT_EQ(after("Slow motion (hold)"), c.slowmoCap);
        EXPECT_EQ(after("Quit"), keyLabel(keys.quit));
        EXPECT_EQ(labels[labels.size() - 2]->text(), c.startPrompt);
        EXPECT_EQ(labels.back()->text(), c.leavePrompt);

        // Every row inside the picture's panel, every name in its cap.
        Shown rows;
        for (std::size_t i = 0; i + 2 < labels.size(); ++i) {
            rows.texts.push_back(labels[i]);
            EXPECT_TRUE(ScreenKeys::kControlsPanel.contains(labels[i]->bounds()))
                << describe(*labels[i]) << " leaves the controls panel";
        }
        rows.panels = screen.caps();
        for (const PanelBox* cap : rows.panels) {
            EXPECT_TRUE(ScreenKeys::kControlsPanel.contains(cap->box()));
        }
        EXPECT_EQ(checkLayout(rows, {800, 600}), static_cast<int>(rows.panels.size()));
    }

    // The waves over in a game played here: the victory picture's way out,
    // in the overlay among the rest, clear of everything else; the results
    // name the new-game key, and stop naming it where the key does nothing
    // (a replay watched, a game shared).
    startPlay();
    waveState().spawnCount = 100;
    waveState().spawnTimer = waveState().spawnInterval;
    steps(2);
    ASSERT_TRUE(wavesOver());
    frames(kFadeFrames);
    const Shown won = shownOnOverlay();
    keep("victory", {800, 600});
    EXPECT_TRUE(shows(won, "PRESS F10 TO LEAVE"));
    checkLayout(won, {800, 600});
    auto footer = [] { return playState.runTracker().results().texts().back(); };
    EXPECT_NE(footer().find("F5: new game"), std::string::npos) << footer();
    playState.runTracker().setNewGameOffered(false);
    EXPECT_EQ(footer().find("new game"), std::string::npos) << footer();
    playState.runTracker().setNewGameOffered(true);
    EXPECT_NE(footer().find("F5: new game"), std::string::npos) << footer();
}

} // namespace
