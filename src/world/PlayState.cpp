#include "world/PlayState.h"

#include "app/JoystickEvents.h"
#include "app/KeyboardEvent.h"
#include "app/StateMachine.h"
#include "app/SystemSettings.h"
#include "app/WindowEvents.h"
#include "audio/SoundSystem.h"
#include "config/IniDocument.h"
#include "display/Display.h"
#include "display/HudObjects.h"
#include "entities/Arena.h"
#include "entities/BlackHole.h"
#include "kit/Random.h"
#include "kit/RenderDevice.h"
#include "player/SettingsScreen.h"
#include "resources/FontManager.h"
#include "resources/Screenshot.h"
#include "resources/TextureLookup.h"
#include "world/CameraShake.h"
#include "world/CollisionPass.h"
#include "world/EnemyWaves.h"
#include "world/EntityRegistry.h"
#include "world/GameWorld.h"
#include "world/JoystickController.h"
#include "world/KeyboardMouseController.h"
#include "world/MenuScreen.h"
#include "world/PhysicsStep.h"
#include "world/PlayerStart.h"
#include "world/ReplaysScreen.h"
#include "world/RulesDigest.h"
#include "world/SharedGame.h"

#include <algorithm>
#include <cstdio>

namespace {

// The overlay's coordinate box, in overlay units (one pixel at 800 x 600).
constexpr float kOverlayWidth = 800.0f;
constexpr float kOverlayHeight = 600.0f;

// Menu cross-fade: the opacity moves this much per drawn frame, so a fade
// takes about 34 frames, and stops once it has passed the end.
constexpr float kFadeStep = 0.03f;
constexpr float kFadeTop = 1.00001f;
constexpr float kFadeBottom = -0.01f;

// The frame-rate text: near the lower left corner, smoothed over frames.
constexpr float kHudGlyphSize = 12.0f;
constexpr float kHudX = 40.0f;
constexpr float kHudY = 575.0f;
constexpr float kFrameRateKeep = 0.92f;
constexpr float kFrameRateWeight = 0.08f;

// The overlay pictures have one depth each, so the order in which they are
// drawn never rests on how the list sorts equal depths: the game's frame,
// then the menu, the win picture over both. The frame-rate text keeps the
// depth of every label, above all three.
constexpr float kOverlayPictureDepth = 0.1f;
constexpr float kMenuPictureDepth = 0.2f;
constexpr float kWinPictureDepth = 0.3f;

// The world camera shows 8 units of height; at 5:4 it shows 10 of width,
// x from -0.5 to 9.5, and other shapes widen or narrow that about x = 4.5.
constexpr float kViewHeight = 8.0f;
constexpr float kViewWidthAt54 = 10.0f;
constexpr float kViewLeft = -0.5f;
constexpr float kViewTop = -0.5f;
constexpr float kViewBottom = 7.5f;
constexpr float kViewNear = -1.0f;
constexpr float kViewFar = 1.0f;

constexpr const char* kFontFile = "eurostyle.fnt";

void showFullScreen(Sprite& picture, const char* section, const char* key) {
    picture.setOrigin(0.0f, 0.0f);
    picture.setSize(kOverlayWidth, kOverlayHeight);
    picture.setTexture(getTexture(section, key));
    picture.setPose(0.0f, 0.0f, 0.0f);
}

// Through the world's effects, as what a step causes: a menu toggled by a
// frame's recorded or shared input may be undone with it.
void playMusicOf(const char* section) {
    gameWorld.effects().music(gameSettings.getString(section, "music"),
                              gameSettings.getFloat(section, "volume"));
}

// The world viewport's shape as width over height. Before the display has
// sized its viewport, that of the window it will draw into; with no window
// at all, the 5:4 shape the field was laid out for.
float viewAspect() {
    const Viewport& viewport = display.worldViewport();
    if (viewport.width() > 0.0f && viewport.height() > 0.0f) {
        return viewport.width() / viewport.height();
    }
    if (const RenderDevice* device = RenderDevice::current()) {
        if (device->width() > 0 && device->height() > 0) {
            return static_cast<float>(device->width()) / static_cast<float>(device->height());
        }
    }
    return kViewWidthAt54 / kViewHeight;
}

} // namespace

void PlayState::enter() {
    menuFade_ = 1.0f;
    menuShown_ = true;

    showFullScreen(guiOverlay, "GUI", "overlayage");
    guiOverlay.setDepth(kOverlayPictureDepth);
    menuPicture.setDepth(kMenuPictureDepth);
    winPicture.setDepth(kWinPictureDepth);

    soundSystem.init();
    playMusicOf("Menu");

    hudFont = fontManager.get(kFontFile);
    hudLabel.setFont(hudFont, kHudGlyphSize);
    hudLabel.setPose(kHudX, kHudY, 2.0f); // labels do not turn: the angle is unused

    // The arena and the black hole live in static storage: one count of our
    // own keeps the registry from ever deleting them.
    arena.retain();
    entityRegistry.add(Ref<Entity>(&arena));
    blackHole.retain();
    entityRegistry.add(Ref<Entity>(&blackHole));
    beginGame();
    setupCamera();
    entityRegistry.flush();
    runTracker_.begin();
}

void PlayState::beginGame(const GameStart* from) {
    if (from) {
        Random::seed(from->seed);
        nextEntityId = from->firstEntityId;
    } else if (playback_) {
        const ReplayReader& recorded = playback_->reader();
        Random::seed(recorded.seed());
        nextEntityId = recorded.firstEntityId();
    }
    if (recorder_.enabled()) {
        recorder_.begin(Random::state(), nextEntityId, rulesDigest());
    }
    gameSteps_ = 0;
    gameWorld.effects().reset();
    runEnds_.clear();
    constexpr std::size_t kHeldRunEnds = 64; // steps not yet confirmed, and more
    runEnds_.reserve(kHeldRunEnds);
    player2Toggles_ = 0;
    menuToggled_ = false;

    resetShake();
    resetWaves();
    resetWaveTimers();

    player1_ = new PlayerShip;
    keyboardMouseController.ship = player1_;
    targetShip = player1_; // the enemies aim at the keyboard player's ship
    player2_ = nullptr;
    joystickController.ship = nullptr;

    arena.configure("Level 1");
    blackHole.configure("BlackHole");

    player1_->configure("Player1");
    player1_->place(kPlayerStart, kPlayerStartMotion);
    entityRegistry.add(player1_);
}

std::vector<std::string> PlayState::texturesOnEntry() {
    // The screen pictures, the arena's floors, the black hole and the first
    // player's ship, as enter() and the first frame look them up.
    static constexpr const char* kLookups[][2] = {
        {"GUI", "overlayage"}, {"Menu", "frame1"},       {"Level 1", "floor2"},
        {"Level 1", "floor1"}, {"BlackHole", "texture"}, {"Player1", "shieldTex"},
        {"Player1", "swtop"},  {"Player1", "swmiddle"},
    };
    std::vector<std::string> names;
    for (const auto& [section, key] : kLookups) {
        std::string name = gameSettings.getString(section, key);
        if (!name.empty()) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

void PlayState::leave() {
    if (shared_) {
        shared_->close();
    }
    recorder_.finish();
    player1_ = nullptr;
    player2_ = nullptr;
}

void PlayState::update(float dt) {
    StepEffects& effects = gameWorld.effects();
    effects.beginStep(gameSteps_ + 1);
    if (menuShown_) {
        handConfirmedRunEnds();
        return; // the world, the waves and the shake stand still under the menu
    }
    recorder_.markPlayed();
    updateShake();
    keyboardMouseController.update(dt);
    joystickController.update(dt);
    stepPhysics(entityRegistry, collisionPass, blackHole.attractor(), dt);
    entityRegistry.updateAll(dt);
    advanceWaves(dt);
    soundSystem.update();
    if (player1_ && !runTracker_.over()) {
        if (const auto end = RunTracker::endOf(*player1_, player2_.get(), wavesOver())) {
            runEnds_.push_back(HeldRunEnd{effects.step(), *end});
        }
    }
    handConfirmedRunEnds();
}

void PlayState::handConfirmedRunEnds() {
    const std::uint64_t confirmed = gameWorld.effects().confirmed();
    std::size_t handed = 0;
    while (handed < runEnds_.size() && runEnds_[handed].step <= confirmed) {
        runTracker_.finish(runEnds_[handed++].end); // the first one ends the run
    }
    runEnds_.erase(runEnds_.begin(), runEnds_.begin() + static_cast<std::ptrdiff_t>(handed));
}

void PlayState::draw(float frameSeconds) {
    if (menuShown_) {
        // Looked up every frame: the texture cache makes it a map look-up.
        showFullScreen(menuPicture, "Menu", "frame1");
        if (menuFade_ < kFadeTop) {
            menuFade_ += kFadeStep;
        }
    } else {
        entityRegistry.animateAll(frameSeconds);
        if (menuFade_ > kFadeBottom) {
            menuFade_ -= kFadeStep;
        }
    }
    menuPicture.setColour(1.0f, 1.0f, 1.0f, menuFade_);
    guiOverlay.setColour(1.0f, 1.0f, 1.0f, 1.0f - menuFade_);
    // The head-up texts fade with the frame, their outlines too: an outline
    // left at full opacity would stay on the menu as a black ghost.
    const float hudOpacity = std::clamp(1.0f - menuFade_, 0.0f, 1.0f);
    hudLabel.setColour(1.0f, 1.0f, 1.0f, hudOpacity);
    hudLabel.setBorderColour(0.0f, 0.0f, 0.0f, hudOpacity);
    for (PlayerShip* player : {player1_.get(), player2_.get()}) {
        if (player) {
            player->hudOpacity = hudOpacity;
        }
    }
    if (shared_) {
        shared_->draw(hudFont);
    }
    const bool newGameOffered = !playback_ && (!shared_ || shared_->allowsNewGame());
    runTracker_.setNewGameOffered(newGameOffered);
    runTracker_.draw(hudFont, menuFade_);
    screenKeys_.draw(hudFont, systemSettings.keys, systemSettings.joystick, menuFade_, wavesOver(),
                     shared_ ? shared_->menuPrompt() : std::string());
    // Each screen's line on the menu hides under the others' screens.
    const bool togetherOpen = together_ && together_->isOpen();
    settingsScreen.draw(replaysScreen.isOpen() || togetherOpen ? 0.0f : menuFade_);
    const bool networkRuns = shared_ && shared_->running();
    replaysScreen.draw(menuFade_,
                       !playback_ && !networkRuns && !settingsScreen.isOpen() && !togetherOpen);
    if (together_) {
        together_->draw(menuFade_,
                        !playback_ && !settingsScreen.isOpen() && !replaysScreen.isOpen());
    }

    const RenderDevice* device = RenderDevice::current();
    const float measured = device ? static_cast<float>(device->frameRate()) : 0.0f;
    frameRateAverage_ = frameRateAverage_ * kFrameRateKeep;
    frameRateAverage_ = measured * kFrameRateWeight + frameRateAverage_;
    char text[64];
    std::snprintf(text, sizeof text, "Fps: %3.1f", static_cast<double>(frameRateAverage_));
    hudLabel.setText(text);

    requestRedraw();
    setRedrawAlways(true);
}

void PlayState::render() {
    setupCamera();
    display.beginFrame();
    renderScene(display.worldList(), display.overlayList());
    display.render();
}

void PlayState::setupCamera() {
    const float width = kViewHeight * viewAspect();
    const Vector2 shake = shakeOffset() * shakeAmount();
    const float bx = (width - kViewWidthAt54) * 0.5f + shake.x;
    const float by = shake.y;
    worldCamera_ = new Camera2D;
    worldCamera_->set(kViewLeft - bx, width + kViewLeft - bx, kViewTop - by, kViewBottom - by,
                      kViewNear, kViewFar);
    display.worldList().setCamera(worldCamera_);
}

void PlayState::renderScene(DisplayList& world, DisplayList& overlay) {
    entityRegistry.renderAll(world, overlay);
    if (hudLabel.colour().a > 0.0f) {
        hudLabel.addTo(overlay);
    }
    guiOverlay.addTo(overlay);
    menuPicture.addTo(overlay);
    winPicture.addTo(overlay);
    screenKeys_.addTo(overlay);
    runTracker_.addTo(overlay);
    settingsScreen.addTo(overlay);
    replaysScreen.addTo(overlay);
    if (together_) {
        together_->addTo(overlay);
    }
    if (shared_) {
        shared_->addTo(overlay);
    }
}

void PlayState::handleEvent(const InputEvent& event) {
    if (playback_) {
        handleWatchingEvent(event);
        return;
    }
    // The settings, replays and play-together screens open from the menu
    // and, while open, take the input; none opens over another, and a
    // network game has no replays to watch.
    const bool togetherOpen = together_ && together_->isOpen();
    if (!togetherOpen) {
        if (settingsScreen.handleEvent(event, menuShown_ && !replaysScreen.isOpen())) {
            return;
        }
        if (replaysScreen.handleEvent(event, menuShown_ && !(shared_ && shared_->running()))) {
            return;
        }
    }
    if (together_ && together_->handleEvent(event, menuShown_)) {
        return;
    }
    if (shared_ && shared_->handleEvent(event)) {
        return;
    }
    if (keyboardMouseController.handleEvent(event)) {
        return;
    }
    if (joystickController.handleEvent(event)) {
        return;
    }
    if (handlePlayerKeys(event) || handlePadButtons(event)) {
        return;
    }
    if (event.isKeyboard()) {
        const auto& key = static_cast<const KeyboardEvent&>(event);
        const std::int32_t code = key.keyCode();
        const KeyBindings& keys = systemSettings.keys;
        // The first binding that matches takes the key: with pause and quit on
        // one key, the key pauses and never quits.
        if (code == keys.pause) {
            if (key.pressed()) {
                toggleMenu();
            }
        } else if (code == keys.quit) {
            stateMachine.requestStop(); // on press and on release alike
        } else if (code == keys.screenshot) {
            if (key.pressed()) {
                saveScreenshot();
            }
        } else if (code == keys.restart) {
            if (key.pressed()) {
                restart();
            }
        }
    } else if (event.isQuit()) {
        stateMachine.requestStop();
    } else if (event.isActive()) {
        pauseOnFocusLoss(static_cast<const ActiveEvent&>(event));
    }
}

// There is no key that spawns a raider on demand: no setting could bind it,
// so it would sit on key code 0 and fire on any key the window system cannot
// name. Tests and benchmarks call spawnEnemy directly.
bool PlayState::handlePlayerKeys(const InputEvent& event) {
    if (!event.isKeyboard()) {
        return false;
    }
    const auto& key = static_cast<const KeyboardEvent&>(event);
    if (key.keyCode() != systemSettings.keys.togglePlayer2) {
        return false;
    }
    if (key.pressed()) {
        togglePlayer2();
    }
    return true;
}

bool PlayState::handlePadButtons(const InputEvent& event) {
    if (!event.isJoystickButton()) {
        return false;
    }
    const auto& button = static_cast<const JoystickButtonEvent&>(event);
    const JoystickLayout& pad = systemSettings.joystick;
    const std::int32_t index = button.button();
    const bool pressed = button.pressed();
    if (index == pad.pause) {
        if (pressed) {
            toggleMenu();
        }
    } else if (index == pad.togglePlayer2) {
        if (pressed) {
            togglePlayer2();
        }
    } else if (!menuShown_) {
        // A new game and quitting wait for the menu: a thumb slipping onto
        // a face button mid-fight must not end the game.
        return false;
    } else if (index == pad.restart) {
        if (pressed && (!shared_ || shared_->allowsNewGame())) {
            restart();
        }
    } else if (index == pad.quit) {
        if (pressed) {
            stateMachine.requestStop();
        }
    } else {
        return false;
    }
    return true;
}

void PlayState::toggleMenu() {
    menuToggled_ = !menuToggled_;
    // A rolled-back game shows the menu with the step that carries the
    // toggle, on both sides alike, so that running steps again brings it
    // back with them.
    if (!shared_ || !shared_->togglesInSteps()) {
        flipMenu();
    }
}

void PlayState::flipMenu() {
    menuShown_ = !menuShown_;
    gameWorld.effects().stopAll();
    playMusicOf(menuShown_ ? "Menu" : "Level 1");
}

void PlayState::pauseOnFocusLoss(const ActiveEvent& event) {
    // Losing the input focus or being iconified: the keys no longer reach
    // the game, so it must not go on without its player.
    constexpr std::int32_t kInputFocus = 2;
    constexpr std::int32_t kShown = 4;
    if (!event.gained() && (event.state() & (kInputFocus | kShown)) != 0 && !menuShown_) {
        toggleMenu();
    }
}

void PlayState::togglePlayer2() {
    ++player2Toggles_;
    if (!player2_) {
        player2_ = new PlayerShip;
        player2_->hudSlot = 1;
        player2_->configure("Player2");
        player2_->place(kPlayerStart, kPlayerStartMotion);
        entityRegistry.add(player2_);
        joystickController.ship = player2_;
    } else {
        entityRegistry.remove(player2_);
        player2_ = nullptr;
        joystickController.ship = nullptr;
    }
}
