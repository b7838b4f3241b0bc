#include "main/StartUp.h"

#include "WindowManager.h"
#include "app/KeyNames.h"
#include "app/SystemSettings.h"
#include "audio/SoundSystem.h"
#include "kit/Clock.h"
#include "kit/Console.h"
#include "kit/DisplayLoss.h"
#include "kit/GameFolder.h"
#include "kit/Random.h"
#include "kit/UserFolders.h"
#include "net/NetMessage.h"
#include "player/BestRunFile.h"
#include "player/PadActions.h"
#include "player/PlayerSettings.h"
#include "resources/FileSystem.h"
#include "resources/FontManager.h"
#include "resources/TextureManager.h"
#include "world/EntityRegistry.h"
#include "world/PlayState.h"
#include "world/SharedGame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// What a network game's reader refuses, a player's file must not make.
static_assert(kLargestSimulationSetting == net::kLargestSetting);

// A volume of the [sound] section: full when the files leave it out.
float readVolume(const PlayerSettings& settings, const char* key) {
    if (settings.getString("sound", key).empty()) {
        return 1.0f;
    }
    const float volume = settings.getFloat("sound", key);
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

// The display went away mid-game: what the game keeps is kept, as quitting
// would keep it, and nothing else runs (see DisplayLoss). The network partner
// is told at once rather than left to its timeout; nothing here draws, plays
// a sound or touches the window.
void keepWhatTheGameKeeps() {
    if (SharedGame* shared = playState.sharedGame()) {
        shared->close();
    }
    const std::string saved = playState.recorder().finish();
    if (!saved.empty()) {
        consoleLine("This game's replay is saved as " + saved + ".");
    }
}

} // namespace

void readSystemSettings() {
    // The game's own file, then the changes the player made in the game.
    playerSettings.load("sysconfig.ini", PlayerSettings::userFilePath());
    const PlayerSettings& settings = playerSettings;
    // The order of the reads is the order of the file's sections.
    systemSettings.width = settings.getInt("video", "width");
    systemSettings.height = settings.getInt("video", "height");
    systemSettings.samples = settings.getInt("video", "samples");
    systemSettings.fullscreen = settings.getInt("video", "fullscreen");
    systemSettings.vsync = settings.getInt("video", "vsync");

    KeyBindings& keys = systemSettings.keys;
    keys.up = keyCode(settings.getString("keys", "up"));
    keys.down = keyCode(settings.getString("keys", "down"));
    keys.left = keyCode(settings.getString("keys", "left"));
    keys.right = keyCode(settings.getString("keys", "right"));
    keys.togglePlayer2 = keyCode(settings.getString("keys", "togglePlayer2"));
    keys.pause = keyCode(settings.getString("keys", "pause"));
    keys.slowmo = keyCode(settings.getString("keys", "slowmo"));
    keys.restart = keyCode(settings.getString("keys", "restart"));
    keys.quit = keyCode(settings.getString("keys", "quit"));
    keys.screenshot = keyCode(settings.getString("keys", "screenshot"));
    systemSettings.joystick = readJoystickLayout(settings);

    // A data location that cannot be mounted shows later, as missing textures
    // and a missing font; an installed game names it and ends at once.
    const std::string data = settings.getString("system", "data");
    if (fileSystem.mount(data) != 0 && gameFolder.installed()) {
        gameFolder.cannotRead(data);
    }

    systemSettings.shake_decay =
        settings.getBoundedFloat("system", "shake_decay", kLargestSimulationSetting);
    systemSettings.shake_smooth =
        settings.getBoundedFloat("system", "shake_smooth", kLargestSimulationSetting);
    systemSettings.shake_scale =
        settings.getBoundedFloat("system", "shake_scale", kLargestSimulationSetting);

    systemSettings.music_volume = readVolume(settings, "music");
    systemSettings.effects_volume = readVolume(settings, "effects");

    // A file without a usable [net] section still hosts and joins.
    constexpr std::int32_t kDefaultPort = 47700;
    constexpr float kDefaultTimeout = 5.0f;
    constexpr float kLongestTimeout = 600.0f;
    constexpr std::int32_t kDefaultLocalDelay = 1;
    const std::int32_t port = settings.getInt("net", "port");
    systemSettings.net_port = port > 0 && port <= 65535 ? port : kDefaultPort;
    const float timeout = settings.getFloat("net", "timeout");
    systemSettings.net_timeout = std::isfinite(timeout) && timeout > 0.0f
                                     ? std::min(timeout, kLongestTimeout)
                                     : kDefaultTimeout;
    // Asking the router is on when left out. A value that is neither 1 nor
    // 0 leaves it off: opening a port from the internet is not done on a
    // guess at what the player meant.
    const std::string upnp = settings.getString("net", "upnp");
    systemSettings.net_upnp = upnp.empty() || upnp == "1" ? 1 : 0;
    if (!upnp.empty() && upnp != "0" && upnp != "1") {
        const std::string file =
            settings.isChanged("net", "upnp") ? settings.userFile() : std::string("sysconfig.ini");
        consoleLine("Warning: " + file + ": [net] upnp = " + upnp +
                    " is neither 1 nor 0; 0 is used (hosting does not ask the router to forward "
                    "the port).");
    }
    // Rolled back unless the file says lockstep (rollback = 0); the local
    // delay in steps.
    systemSettings.net_rollback = settings.getString("net", "rollback") != "0";
    systemSettings.net_delay = kDefaultLocalDelay;
    const std::string delayText = settings.getString("net", "delay");
    if (!delayText.empty()) {
        const std::int32_t delay = settings.getInt("net", "delay");
        if (delayText.find_first_not_of("0123456789") == std::string::npos && delay >= 0 &&
            delay <= static_cast<std::int32_t>(net::kLongestLocalDelay)) {
            systemSettings.net_delay = delay;
        } else {
            const std::string file = settings.isChanged("net", "delay")
                                         ? settings.userFile()
                                         : std::string("sysconfig.ini");
            consoleLine("Warning: " + file + ": [net] delay = " + delayText + " is not 0 to " +
                        std::to_string(net::kLongestLocalDelay) + " steps; " +
                        std::to_string(kDefaultLocalDelay) + " is used.");
        }
    }
}

void connectResourceCaches() {
    textureManager.setFileSystem(&fileSystem);
    fontManager.setFileSystem(&fileSystem);
}

void startUp() {
    readSystemSettings();
    playState.runTracker().openBestRun(UserFolders::data() + "/" + BestRunFile::kFileName);
    connectResourceCaches();
    // Opening the window takes the better part of start-up, on one core;
    // the big pictures of the first frame are decoded on another meanwhile.
    textureManager.prefetch(PlayState::texturesOnEntry());
    DisplayLoss::setHook(keepWhatTheGameKeeps);
    windowManager.create(systemSettings.width, systemSettings.height, systemSettings.samples,
                         systemSettings.fullscreen, systemSettings.vsync);
    windowManager.setCaption("Corvantis");
    soundSystem.setMusicVolume(systemSettings.music_volume);
    soundSystem.setEffectsVolume(systemSettings.effects_volume);

    // Eleven ticks a second of wall-clock time: runs started within the same
    // second still differ. The low 32 bits of the count are the seed.
    const auto ticks = static_cast<std::int64_t>(Clock::wallSeconds() * 11.0);
    Random::seed(static_cast<std::uint32_t>(ticks));
}

void shutDown() {
    // Entities and loaded resources go before the window does.
    entityRegistry.clear();
    fontManager.clear();
    textureManager.clear();
}
