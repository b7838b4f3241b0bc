// Save, run k steps, restore, run the same k steps again: the second run must
// end in the very bytes and digests of the first, for k = 1 and k = 10. The
// games are the golden replays, played step by step as the game plays their
// frames (the replays' own digests checked on the way), and small scripted
// games for the cases a restore has most to put back: the heavy scene, an
// enemy's death that drops an item, rockets through a shield, the second
// player joining and leaving, the menu toggled and a restart.
//
// The run that carries on is always the one after the restore, so every
// later window starts from restored state, and the replays' recorded
// digests check that run. In the scripted games windows of 1 and of 10
// steps start at every step. The replays run thousands of steps, so there a
// window of 1 step starts at every 20th step and one of 10 at every 50th,
// which keeps the test to seconds in the debug build: every step of a replay
// is still played after a restore, and a fifth of them inside a window of 10.

#include "../../bench/HeavyScene.h"
#include "PlaySupport.h"
#include "entities/EnemyShip.h"
#include "entities/HealthItem.h"
#include "entities/PlayerShip.h"
#include "entities/Projectile.h"
#include "replay/ReplayPlayback.h"
#include "replay/ReplayReader.h"
#include "world/EntityRegistry.h"
#include "world/FrameControls.h"
#include "world/GameWorld.h"
#include "world/KeyboardMouseController.h"
#include "world/PlayState.h"
#include "world/RulesDigest.h"
#include "world/WorldDigest.h"
#include "world/WorldSnapshot.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

// A game the test can play one step at a time, and play a step again: step
// i does everything from just before the step to just before the next one.
class SteppedGame {
public:
    virtual ~SteppedGame() = default;
    virtual int steps() const = 0;
    virtual void play(int step) = 0;
    // After a step of the run that carries on: what it checks on the way.
    virtual void carriedOn() {}
};

// A recorded game as PlayState::playInput plays its frames: a frame's
// toggles and controls before its first step, the registry's flush after its
// last; frames of no steps whole, before the next step.
class ReplayGame : public SteppedGame {
public:
    explicit ReplayGame(const std::string& path) {
        ReplayReader reader;
        opened_ = reader.open(path, rulesDigest());
        if (!opened_) {
            ADD_FAILURE() << reader.error();
            return;
        }
        ReplayFrame frame;
        std::vector<std::size_t> waiting; // frames of no steps
        while (reader.next(frame)) {
            frames_.push_back(frame.input);
            recorded_.insert(recorded_.end(), frame.digests.begin(), frame.digests.end());
            const std::size_t index = frames_.size() - 1;
            if (frame.input.steps == 0) {
                waiting.push_back(index);
                continue;
            }
            for (std::uint32_t s = 0; s < frame.input.steps; ++s) {
                Step step;
                step.frame = index;
                step.first = s == 0;
                step.last = s + 1 == frame.input.steps;
                if (step.first) {
                    step.before = std::move(waiting);
                    waiting.clear();
                }
                steps_.push_back(std::move(step));
            }
        }
        playState.watch(std::make_unique<ReplayPlayback>(std::move(reader), path));
    }

    bool opened() const { return opened_; }
    int steps() const override { return static_cast<int>(steps_.size()); }
    int digestsChecked() const { return checked_; }
    std::size_t recordedDigests() const { return recorded_.size(); }

    void play(int i) override {
        lastDigestStep_ = 0; // only the run that carries on is checked
        const Step& step = steps_[static_cast<std::size_t>(i)];
        for (std::size_t whole : step.before) {
            playState.playInput(frames_[whole], false);
        }
        const FrameInput& input = frames_[step.frame];
        if (step.first) {
            startFrame(input);
        }
        const std::vector<std::uint64_t> digests = playState.runSteps(1, input.stepSeconds);
        if (!digests.empty()) {
            lastDigest_ = digests.front();
            lastDigestStep_ = playState.gameSteps();
        }
        if (step.last) {
            entityRegistry.flush();
            // The particle effects fade as a checked replay's frames let them.
            if (!playState.menuShown()) {
                entityRegistry.animateAll(static_cast<float>(input.steps) * kStep);
            }
        }
    }

    void carriedOn() override {
        if (lastDigestStep_ == 0) {
            return;
        }
        const std::uint64_t index = lastDigestStep_ / 60 - 1;
        ASSERT_LT(index, recorded_.size());
        EXPECT_EQ(lastDigest_, recorded_[index]) << "recorded digest at step " << lastDigestStep_;
        ++checked_;
        lastDigestStep_ = 0;
    }

private:
    struct Step {
        std::vector<std::size_t> before;
        std::size_t frame = 0;
        bool first = false;
        bool last = false;
    };

    // What playInput does before a frame's steps.
    static void startFrame(const FrameInput& input) {
        for (std::uint32_t i = 0; i < input.player2Toggles; ++i) {
            playState.togglePlayer2();
        }
        if (input.toggleMenu) {
            playState.toggleMenu();
        }
        if (input.slowMotion != keyboardMouseController.slowMotionHeld()) {
            keyboardMouseController.holdSlowMotion(input.slowMotion);
        }
        applyFrameControls(input);
    }

    bool opened_ = false;
    std::vector<FrameInput> frames_;
    std::vector<Step> steps_;
    std::vector<std::uint64_t> recorded_;
    std::uint64_t lastDigest_ = 0;
    std::uint64_t lastDigestStep_ = 0;
    int checked_ = 0;
};

// A scripted game: what happens before each step, two steps to a frame. The
// script reaches entities by id, never by a reference it kept: after a
// restore an entity may be a new object under its old id.
struct Script {
    const char* name;
    int steps;
    std::function<void()> setUp;
    std::function<void(int step)> before;
    // After every step that carries on: whether what the script is for has
    // happened by now.
    std::function<bool()> happened;
};

class ScriptedGame : public SteppedGame {
public:
    explicit ScriptedGame(const Script& script) : script_(script) {}
    int steps() const override { return script_.steps; }
    void play(int i) override {
        if (script_.before) {
            script_.before(i);
        }
        playState.runSteps(1, kStep);
        if (i % 2 == 1) {
            entityRegistry.flush();
        }
    }
    void carriedOn() override { happened_ = happened_ || script_.happened(); }
    bool happened() const { return happened_; }

private:
    const Script& script_;
    bool happened_ = false;
};

// Windows of k steps, one starting at every `every`-th step.
struct Rollback {
    int k;
    int every;
};

struct Window {
    int k;
    int end; // the step the carried-on run reaches it at
    WorldSnapshot snapshot;
    std::uint64_t replayDigest;
};

// Plays the game through; at a step where windows start, saves, runs each
// window's k steps and restores; then carries on with the step. Each
// window's end is compared when the run that carries on gets there: the
// snapshot's bytes (whose digest is the state's digest) and the replay's
// digest, which walks the world on its own. Returns the windows compared.
int playWithRollbacks(SteppedGame& game, std::initializer_list<Rollback> rollbacks) {
    WorldSnapshot saved;
    WorldSnapshot again;
    std::deque<Window> open;
    int compared = 0;
    for (int i = 0; i < game.steps(); ++i) {
        bool isSaved = false;
        for (const Rollback& rollback : rollbacks) {
            if (i % rollback.every != 0 || i + rollback.k > game.steps()) {
                continue;
            }
            if (!isSaved) {
                gameWorld.save(saved);
                isSaved = true;
            }
            for (int j = i; j < i + rollback.k; ++j) {
                game.play(j);
            }
            Window window{rollback.k, i + rollback.k, {}, worldDigest(gameWorld)};
            gameWorld.save(window.snapshot);
            open.push_back(std::move(window));
            EXPECT_TRUE(gameWorld.restore(saved));
            gameWorld.save(again);
            EXPECT_EQ(again.bytes, saved.bytes) << "a save right after the restore, step " << i;
        }
        game.play(i);
        game.carriedOn();
        for (auto window = open.begin(); window != open.end();) {
            if (window->end != i + 1) {
                ++window;
                continue;
            }
            gameWorld.save(again);
            EXPECT_EQ(snapshotDigest(again), snapshotDigest(window->snapshot));
            EXPECT_EQ(again.bytes, window->snapshot.bytes)
                << window->k << " steps from step " << window->end - window->k
                << " ran another way";
            EXPECT_EQ(worldDigest(gameWorld), window->replayDigest);
            window = open.erase(window);
            ++compared;
        }
        if (testing::Test::HasFailure()) {
            return compared; // the first step that differs is the one to read
        }
    }
    return compared;
}

class SyncTest : public PlayTest {
protected:
    void TearDown() override {
        playState.watch(nullptr);
        PlayTest::TearDown();
    }
};

const char* const kGoldenReplays[] = {"duel", "last_stand", "two_players"};

// The replays run thousands of steps: a window of 1 step starts at every
// 20th step, one of 10 at every 50th, in one pass through each.
TEST_F(SyncTest, GoldenReplaysRunTheSameAfterRestores) {
    for (const char* name : kGoldenReplays) {
        SCOPED_TRACE(name);
        const std::string path =
            std::string(CORVANTIS_SOURCE_DIR) + "/tests/replays/" + name + ".cvreplay";
        ReplayGame game(path);
        ASSERT_TRUE(game.opened());
        enterWithSeed(0); // seeded and numbered as the recording says
        const int compared = playWithRollbacks(game, {{1, 20}, {10, 50}});
        EXPECT_GE(compared, game.steps() / 20 + game.steps() / 50 - 2);
        EXPECT_EQ(static_cast<std::size_t>(game.digestsChecked()), game.recordedDigests());
        ASSERT_FALSE(HasFailure());
        playState.watch(nullptr);
    }
}

EntityId firstOf(bool (*kind)(Entity&)) {
    for (const auto& [id, entity] : entityRegistry) {
        if (kind(*entity)) {
            return id;
        }
    }
    return -1;
}

bool isItem(Entity& e) {
    return dynamic_cast<HealthItem*>(&e) != nullptr;
}

bool rocketNearTheSecondPlayer() {
    if (!playState.player2()) {
        return false;
    }
    for (const auto& [id, entity] : entityRegistry) {
        const auto* shot = dynamic_cast<const Projectile*>(entity.get());
        if (shot && shot->rocket == 1 &&
            (shot->rigidBody.position - playState.player2()->rigidBody.position).length() < 0.7f) {
            return true;
        }
    }
    return false;
}

// The enemy the death script kills: next to the player, so the item it drops
// is picked up a few steps later.
EntityId doomedEnemy = -1;
// The restart script's step count, to see it start over.
std::uint64_t stepsBefore = 0;

bool startedOver() {
    const bool fewer = playState.gameSteps() < stepsBefore;
    stepsBefore = playState.gameSteps();
    return fewer;
}

const Script kScripts[] = {
    {"heavy scene", 24,
     [] {
         heavy_scene::topUpScene();
         playState.player1()->trigger = true;
     },
     [](int step) {
         // Topped up every other step: the script's own draws and new ids.
         if (step % 2 == 0) {
             heavy_scene::topUpScene();
         }
     },
     [] { return entityRegistry.size() >= 330; }},
    {"an enemy's death drops an item", 30,
     [] {
         Ref<EnemyShip> enemy(new EnemyShip);
         enemy->configure("Enemy");
         enemy->place(Vector3(3.4f, 3.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f));
         entityRegistry.add(enemy);
         entityRegistry.flush();
         doomedEnemy = enemy->id;
     },
     [](int step) {
         if (step == 4) {
             if (const Ref<Entity> enemy = entityRegistry.find(doomedEnemy)) {
                 enemy->damage(100.0f);
             }
         }
     },
     [] { return firstOf(isItem) >= 0; }},
    {"rockets through a shield", 40,
     [] {
         playState.togglePlayer2();
         entityRegistry.flush();
         playState.player1()->bigShot = 1;
         playState.player1()->trigger = true;
     },
     nullptr, rocketNearTheSecondPlayer},
    {"the second player joins and leaves", 30, [] { playState.player1()->trigger = true; },
     [](int step) {
         if (step == 5 || step == 21) {
             playState.togglePlayer2();
         }
     },
     [] { return playState.player2() != nullptr; }},
    {"the menu toggled", 20, [] { playState.player1()->trigger = true; },
     [](int step) {
         if (step == 3 || step == 8) {
             playState.toggleMenu();
         }
     },
     [] { return playState.menuShown(); }},
    {"a restart", 24,
     [] {
         stepsBefore = 0;
         playState.player1()->trigger = true;
         playState.togglePlayer2();
     },
     [](int step) {
         if (step == 6) {
             playState.restart();
         } else if (step == 9) {
             playState.toggleMenu();
         }
     },
     startedOver},
};

// Windows of 1 and of 10 steps start at every step.
TEST_F(SyncTest, ScriptedGamesRunTheSameAfterEveryRestore) {
    for (const Script& script : kScripts) {
        SCOPED_TRACE(script.name);
        enterWithSeed(7);
        startPlay();
        script.setUp();
        ScriptedGame game(script);
        const int compared = playWithRollbacks(game, {{1, 1}, {10, 1}});
        EXPECT_EQ(compared, script.steps + script.steps - 9);
        EXPECT_TRUE(game.happened()) << "the script never got to what it is for";
        ASSERT_FALSE(HasFailure());
    }
}

} // namespace
