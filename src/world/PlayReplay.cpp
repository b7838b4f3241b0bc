// PlayState's side of replays: every displayed frame either records what the
// players did (the controls after the frame's events, and the steps the
// clock granted) or plays back a recorded game in their place.
//
// Watching, the recorded frames are paced by the real clock: each displayed
// frame earns the steps of the real time since the last one (eight times as
// many while the fast-forward key is held), and the recorded frames whose
// steps fit are played. Frames of no steps (drawn between two steps) play
// as they are reached. What time is earned but not yet spent is capped, so
// that a slow start (the window opening) does not rush the first seconds.

#include "app/JoystickEvents.h"
#include "app/KeyboardEvent.h"
#include "app/StateMachine.h"
#include "app/SystemSettings.h"
#include "entities/Entity.h"
#include "kit/Clock.h"
#include "kit/Console.h"
#include "player/PadActions.h"
#include "replay/ReplayFormat.h"
#include "resources/Screenshot.h"
#include "world/EntityRegistry.h"
#include "world/FrameControls.h"
#include "world/GameWorld.h"
#include "world/KeyboardMouseController.h"
#include "world/PlayState.h"
#include "world/ReplaysScreen.h"
#include "world/SharedGame.h"
#include "world/WorldDigest.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::int64_t kFastForward = 8;
constexpr std::int64_t kMostStepsOwed = 6;
// SDL's code for the Tab key: held, a replay plays eight times as fast.
constexpr std::int32_t kFastForwardKey = 9;
constexpr std::int32_t kEscape = 27;

} // namespace

void PlayState::watch(std::unique_ptr<ReplayPlayback> playback) {
    playback_ = std::move(playback);
    runTracker_.setWatching(playback_ != nullptr);
    watchBudget_ = 0;
    differenceShown_ = false;
    fastForward_ = false;
}

std::vector<std::uint64_t> PlayState::runSteps(std::uint32_t steps, float stepSeconds) {
    std::vector<std::uint64_t> digests;
    for (std::uint32_t i = 0; i < steps; ++i) {
        update(stepSeconds);
        if (++gameSteps_ % replay::kDigestEvery == 0) {
            digests.push_back(worldDigest(gameWorld));
        }
    }
    return digests;
}

void PlayState::stepFrame() {
    if (playback_) {
        watchFrame();
        return;
    }
    const auto steps = static_cast<std::uint32_t>(std::max(clock().stepsThisFrame(), 0));
    if (shared_) {
        shared_->frame(steps, clock().scaledStep());
    } else {
        playFrame(steps, clock().scaledStep());
    }
    gameWorld.playEffects(); // what the frame's steps (and its keys) caused
    draw(clock().frameTime());
}

FrameInput PlayState::readPlayerFrame() {
    FrameInput input = readFrameControls();
    input.slowMotion = keyboardMouseController.slowMotionHeld();
    input.player2Toggles = std::exchange(player2Toggles_, 0u);
    input.toggleMenu = std::exchange(menuToggled_, false);
    return input;
}

void PlayState::playFrame(std::uint32_t steps, float stepSeconds) {
    FrameInput input = readPlayerFrame();
    input.steps = steps;
    input.stepSeconds = stepSeconds;
    const std::vector<std::uint64_t> digests = runSteps(input.steps, input.stepSeconds);
    noteSummary(raidersDestroyed());
    recorder_.add(input, digests);
}

std::uint32_t PlayState::raidersDestroyed() const {
    // The ships' tallies as they stand: a second player who left took theirs.
    std::uint32_t raiders = 0;
    for (const PlayerShip* ship : {player1_.get(), player2_.get()}) {
        if (ship) {
            raiders += static_cast<std::uint32_t>(std::max(ship->tally.raiders, 0));
        }
    }
    return raiders;
}

void PlayState::noteSummary(std::uint32_t raiders) {
    recorder_.setSummary(ReplaySummary{raiders, shared_ && shared_->sharing()});
}

std::vector<std::uint64_t> PlayState::playInput(const FrameInput& input, bool pressedHere,
                                                bool slowMotionHere) {
    // The second ship comes and goes with the frame, on every side alike.
    for (std::uint32_t i = 0; i < input.player2Toggles; ++i) {
        togglePlayer2();
    }
    player2Toggles_ = 0; // played, not pressed: nothing for this side's own record
    if (!pressedHere) {
        if (input.toggleMenu) {
            flipMenu();
        }
        // A side whose clock follows its own slow-motion key (a rolled-back
        // host) keeps the key as held, and a toggle pressed since its frame's
        // input was read.
        if (!slowMotionHere) {
            menuToggled_ = false;
            if (input.slowMotion != keyboardMouseController.slowMotionHeld()) {
                keyboardMouseController.holdSlowMotion(input.slowMotion); // the pitch follows
            }
        }
    }
    applyFrameControls(input);
    const std::vector<std::uint64_t> digests = runSteps(input.steps, input.stepSeconds);
    // In the game every frame ends with its drawing, whose walks over the
    // registry let the entities queued during the steps join (and the ones
    // that left go): what the next frame's steps meet depends on it.
    entityRegistry.flush();
    // Played at once: a catch-up plays many frames in one with the effects'
    // volume down, and they must not sound after it.
    gameWorld.playEffects();
    return digests;
}

void PlayState::playRecordedFrame(const ReplayFrame& frame) {
    const std::uint64_t before = gameSteps_;
    const std::vector<std::uint64_t> digests = playInput(frame.input, false);
    for (std::size_t i = 0; i < digests.size(); ++i) {
        const std::uint64_t step = (before / replay::kDigestEvery + i + 1) * replay::kDigestEvery;
        playback_->check(step, digests[i]);
    }
}

std::vector<std::uint64_t> PlayState::playSharedStep(const FrameInput& input, bool pressedHere) {
    std::vector<std::uint64_t> digests = playInput(input, pressedHere);
    noteSummary(raidersDestroyed());
    recorder_.add(input, digests);
    return digests;
}

void PlayState::recordConfirmedStep(const FrameInput& input, std::span<const std::uint64_t> digests,
                                    std::uint32_t raiders) {
    noteSummary(raiders);
    recorder_.add(input, digests);
}

void PlayState::watchFrame() {
    watchBudget_ +=
        static_cast<std::int64_t>(clock().stepsThisFrame()) * (fastForward_ ? kFastForward : 1);
    while (const ReplayFrame* frame = playback_->pending()) {
        if (frame->input.steps > watchBudget_) {
            break;
        }
        watchBudget_ -= frame->input.steps;
        playRecordedFrame(*frame);
        playback_->consume();
    }
    if (playback_->firstDifference() && !differenceShown_) {
        consoleLine(playback_->differenceLine());
        differenceShown_ = true;
    }
    if (const ReplayFrame* frame = playback_->pending()) {
        const std::int64_t owed = std::max<std::int64_t>(frame->input.steps, kMostStepsOwed);
        watchBudget_ = std::min(watchBudget_, owed * (fastForward_ ? kFastForward : 1));
    } else {
        consoleLine("Replay ended.");
        if (watchingFromList_) {
            endWatching();
        } else {
            stateMachine.requestStop();
        }
    }
    draw(clock().frameTime());
}

void PlayState::watchFromList(std::unique_ptr<ReplayPlayback> playback) {
    recorder_.finish();
    recorderWasOn_ = recorder_.enabled();
    recorder_.setEnabled(false);
    // The recording's own shake settings play; the player's come back after.
    shakeBefore_[0] = systemSettings.shake_decay;
    shakeBefore_[1] = systemSettings.shake_smooth;
    shakeBefore_[2] = systemSettings.shake_scale;
    const GameStart start{playback->reader().seed(), playback->reader().firstEntityId()};
    watch(std::move(playback));
    watchingFromList_ = true;
    restartFrom(start);
}

void PlayState::endWatching() {
    watchingFromList_ = false;
    watch(nullptr);
    systemSettings.shake_decay = shakeBefore_[0];
    systemSettings.shake_smooth = shakeBefore_[1];
    systemSettings.shake_scale = shakeBefore_[2];
    if (keyboardMouseController.slowMotionHeld()) {
        keyboardMouseController.holdSlowMotion(false);
    }
    recorder_.setEnabled(recorderWasOn_);
    // A new game at the menu from a seed of its own, as at start-up (the
    // replay left the generator where its game ended), with no second player.
    const auto ticks = static_cast<std::int64_t>(Clock::wallSeconds() * 11.0);
    restartFrom(GameStart{static_cast<std::uint32_t>(ticks), nextEntityId});
    replaysScreen.reopen();
}

bool PlayState::handleWatchingEvent(const InputEvent& event) {
    if (event.isQuit()) {
        stateMachine.requestStop();
        return true;
    }
    if (watchingFromList_ && event.isJoystickButton()) {
        const auto& button = static_cast<const JoystickButtonEvent&>(event);
        if (button.button() == kPadBackButton && button.pressed()) {
            endWatching();
        }
        return true;
    }
    if (!event.isKeyboard()) {
        return false;
    }
    const auto& key = static_cast<const KeyboardEvent&>(event);
    const KeyBindings& keys = systemSettings.keys;
    if (watchingFromList_ && key.keyCode() == kEscape) {
        if (key.pressed()) {
            endWatching();
        }
    } else if (key.keyCode() == keys.quit) {
        stateMachine.requestStop();
    } else if (key.keyCode() == keys.screenshot) {
        if (key.pressed()) {
            saveScreenshot();
        }
    } else if (key.keyCode() == kFastForwardKey) {
        fastForward_ = key.pressed();
    } else {
        return false;
    }
    return true;
}
