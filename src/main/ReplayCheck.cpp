/*
 * Opens recorded games, and plays one without a window to check it. verifyReplay runs the whole
 * check: it reads the settings, opens the file through openReplay, hands the playback to the play
 * state, drains it with playReplayUnseen and turns what the playback found into an exit code.
 * playReplayUnseen takes its frames from the playback that playState watches, so watch must come
 * first.
 */
#include "main/ReplayCheck.h"

#include "audio/SoundSystem.h"
#include "entities/StepEffects.h"
#include "kit/BuildName.h"
#include "kit/Console.h"
#include "main/StartUp.h"
#include "replay/ReplayPlayback.h"
#include "resources/FontManager.h"
#include "resources/TextureManager.h"
#include "world/EntityRegistry.h"
#include "world/GameWorld.h"
#include "world/PlayState.h"
#include "world/RulesDigest.h"
#include "world/WorldDigest.h"

#include <cinttypes>
#include <cstdio>

namespace {

// Particle effects fade by the drawn frames' time; unseen, a frame lasts
// as long as its steps would at full speed.
constexpr float kStepSeconds = 1.0f / 60.0f;

} // namespace

std::unique_ptr<ReplayPlayback> openReplay(const std::string& path) {
    ReplayReader reader;
    if (!reader.open(path, rulesDigest())) {
        consoleLine(reader.error());
        return nullptr;
    }
    // Another build may compute another world from the same inputs: should
    // the game go another way, the player knows the likely reason first.
    if (!reader.build().empty() && reader.build() != buildName()) {
        consoleLine("replay \"" + path + "\": recorded by " + reader.build() + ", played by " +
                    buildName() + "; the game may go another way.");
    }
    return std::make_unique<ReplayPlayback>(std::move(reader), path);
}

void playReplayUnseen() {
    ReplayPlayback& playback = *playState.playback();
    while (const ReplayFrame* frame = playback.pending()) {
        playState.playRecordedFrame(*frame);
        if (!playState.menuShown()) {
            // A frame of 3 steps ages the effects by 3 / 60 = 0.05 seconds; while the menu is
            // shown they stand still.
            entityRegistry.animateAll(static_cast<float>(frame->input.steps) * kStepSeconds);
        }
        playback.consume();
    }
}

int verifyReplay(const std::string& path) {
    readSystemSettings();
    // Set before the play state is entered: startUp is not run here, so no window has been
    // created.
    textureManager.setLoading(false);
    fontManager.setLoading(false);
    soundSystem.silence();
    std::unique_ptr<ReplayPlayback> opened = openReplay(path);
    if (!opened) {
        return 1;
    }
    // Read before the move below, which leaves `opened` null.
    const std::uint64_t steps = opened->reader().steps();
    playState.watch(std::move(opened));
    ReplayPlayback& playback = *playState.playback();
    playState.enter();
    playReplayUnseen();
    // Taken while the world still stands, since shutDown clears the entities.
    const std::uint64_t digest = worldDigest(gameWorld);
    playState.leave();
    shutDown();
    if (playback.firstDifference()) {
        consoleLine(playback.differenceLine());
        return 1;
    }
    // The longest line, with a 20-digit step count, has 62 characters and fits.
    char line[96];
    std::snprintf(line, sizeof line, "final digest %016" PRIx64 " after %" PRIu64 " steps", digest,
                  steps);
    consoleLine(line);
    consoleLine("The game's steps: " + soundCountsText(gameWorld.effects().soundCounts()) + ".");
    consoleLine("replay verified");
    return 0;
}
