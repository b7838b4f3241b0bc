// What a step causes beyond the state leaves it once. A frame of steps in
// which the first player shoots a raider dead is played, then the world is
// put back to before it and the steps run again with other inputs (when the
// trigger is pulled), as a rolled-back game does within one frame; a
// recording output hears what the frames play and stop. The end of the run
// waits likewise for its step to be confirmed.

#include "PlaySupport.h"
#include "entities/EnemyShip.h"
#include "entities/ParticleEmitter.h"
#include "entities/PlayerShip.h"
#include "entities/StepEffects.h"
#include "world/EntityRegistry.h"
#include "world/GameWorld.h"
#include "world/KeyboardMouseController.h"
#include "world/PlayState.h"
#include "world/WorldSnapshot.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* kRaiderDeath = "sounds/explode_small.wav";
constexpr int kFrameSteps = 30;
constexpr int kNever = -1;

class RecordingOutput final : public EffectOutput {
public:
    struct Heard {
        std::string path;
        std::uint64_t handle;
    };
    std::vector<Heard> started;
    std::vector<std::uint64_t> stopped;

    std::uint64_t playSound(const std::string& path, float) override {
        started.push_back(Heard{path, ++handles_});
        return handles_;
    }
    void stopSound(std::uint64_t handle) override { stopped.push_back(handle); }
    void playMusic(const std::string&, float) override {}
    void stopAll() override {}
    void scalePitch(float) override {}
    void trace(const std::string&) override {}

    int startsOf(const std::string& path) const {
        return static_cast<int>(std::count_if(started.begin(), started.end(),
                                              [&](const Heard& h) { return h.path == path; }));
    }
    std::uint64_t handleOf(const std::string& path) const {
        for (const Heard& h : started) {
            if (h.path == path) {
                return h.handle;
            }
        }
        return 0;
    }

private:
    std::uint64_t handles_ = 0;
};

class StepEffectsTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        StepEffects& effects = gameWorld.effects();
        effects.play(); // the menu's music, to the game's own output
        effects.setOutput(&heard_);
        effects.setConfirming(false); // steps stay open to be undone
        startPlay();
        Ref<EnemyShip> raider(new EnemyShip);
        raider->configure("Enemy");
        raider->place(Vector3(3.0f, 4.5f, 0.0f), Vector3(0.0f, 0.0f, 0.0f));
        raider->hitPoints = 1.0f; // the first shot kills
        raiderId_ = raider->id;
        entityRegistry.add(raider);
        entityRegistry.flush();
        keyboardMouseController.target = Vector2(3.0f, 4.5f);
    }

    void TearDown() override {
        gameWorld.effects().setConfirming(true);
        gameWorld.effects().setOutput(nullptr);
        PlayTest::TearDown();
    }

    // One frame of steps, the trigger pulled from step `pullAt` (0-based) on;
    // returns the step in which the raider died, or kNever.
    int frameOfSteps(int pullAt) {
        int killedAt = kNever;
        playState.player1()->trigger = false;
        for (int i = 0; i < kFrameSteps; ++i) {
            if (i == pullAt) {
                playState.player1()->trigger = true;
            }
            playState.runSteps(1, kStep);
            if (killedAt == kNever && raiderDead()) {
                killedAt = i;
            }
        }
        entityRegistry.flush();
        gameWorld.playEffects();
        return killedAt;
    }

    // Looked up by id: a restore makes a raider that died again.
    bool raiderDead() const {
        const Ref<Entity> raider = entityRegistry.find(raiderId_);
        const auto* ship = dynamic_cast<const EnemyShip*>(raider.get());
        return !ship || ship->hitPoints <= 0.0f;
    }

    static std::vector<Ref<ParticleEmitter>> effectsShown() {
        std::vector<Ref<ParticleEmitter>> found;
        for (const auto& entry : entityRegistry) {
            if (auto* emitter = dynamic_cast<ParticleEmitter*>(entry.second.get())) {
                found.emplace_back(emitter);
            }
        }
        return found;
    }

    RecordingOutput heard_;
    EntityId raiderId_ = 0;
};

TEST_F(StepEffectsTest, AStepRunAgainPlaysNothingTwiceAndWhatWasUndoneStops) {
    struct Case {
        const char* name;
        int pullAgainAt;  // the trigger in the steps run again
        int killShift;    // steps later than the first kill; kNever: no kill
        int deathsPlayed; // the raider's death sound started by the second frame
        bool deathStopped;
    };
    const Case cases[] = {
        {"the same inputs", 0, 0, 0, false},
        {"the kill undone", kNever, kNever, 0, true},
        {"the kill one step later", 1, 1, 1, true},
    };
    WorldSnapshot before;
    gameWorld.save(before);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(gameWorld.restore(before));
        entityRegistry.flush();
        gameWorld.playEffects();
        gameWorld.effects().reset(); // the earlier case's steps are not this one's
        heard_.started.clear();
        heard_.stopped.clear();

        const int killedAt = frameOfSteps(0);
        ASSERT_NE(killedAt, kNever) << "the raider dies in the first frame";
        ASSERT_EQ(heard_.startsOf(kRaiderDeath), 1);
        const std::uint64_t death = heard_.handleOf(kRaiderDeath);
        const std::vector<Ref<ParticleEmitter>> explosion = effectsShown();
        ASSERT_EQ(explosion.size(), 2u) << "an explosion and its shock wave";
        for (const Ref<ParticleEmitter>& e : explosion) {
            e->animate(kStep * 5); // drawn for a while: the particles flew
        }
        const Vector2 flown = explosion.front()->particles.front().body.position;
        const std::size_t startsBefore = heard_.started.size();

        ASSERT_TRUE(gameWorld.restore(before));
        const int killedAgainAt = frameOfSteps(c.pullAgainAt);

        EXPECT_EQ(killedAgainAt, c.killShift == kNever ? kNever : killedAt + c.killShift);
        EXPECT_EQ(heard_.startsOf(kRaiderDeath), 1 + c.deathsPlayed);
        const bool stopped =
            std::find(heard_.stopped.begin(), heard_.stopped.end(), death) != heard_.stopped.end();
        EXPECT_EQ(stopped, c.deathStopped);
        // The counts the game prints at its end: what was started, and what
        // of it was stopped as undone, as the output heard them.
        const StepEffects::SoundCounts& counts = gameWorld.effects().soundCounts();
        EXPECT_EQ(counts.started, heard_.started.size());
        EXPECT_EQ(counts.undone, heard_.stopped.size());
        const std::vector<Ref<ParticleEmitter>> shown = effectsShown();
        EXPECT_EQ(shown.size(), c.killShift == kNever ? 0u : 2u);
        if (c.killShift == 0) {
            EXPECT_EQ(heard_.started.size(), startsBefore) << "no shot sounds twice";
            EXPECT_TRUE(heard_.stopped.empty());
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.front()->id, explosion.front()->id);
            const Vector2 at = shown.front()->particles.front().body.position;
            EXPECT_EQ(at.x, flown.x) << "the explosion made again goes on, not over";
            EXPECT_EQ(at.y, flown.y);
        }
    }
}

// A shared game that ends goes back to its last confirmed step for good: what
// the guessed steps after it played is undone then, with no steps run again,
// and the game going on alone hears its own steps there afresh.
TEST_F(StepEffectsTest, StepsLeftForGoodStopWhatTheyPlayedAndPlayAfresh) {
    WorldSnapshot before;
    gameWorld.save(before);
    const std::uint64_t confirmed = playState.gameSteps();
    ASSERT_NE(frameOfSteps(0), kNever);
    const std::uint64_t death = heard_.handleOf(kRaiderDeath);
    ASSERT_NE(death, 0u);
    const std::size_t startedGuessing = heard_.started.size();

    ASSERT_TRUE(gameWorld.restore(before));
    gameWorld.effects().abandonAfter(confirmed);
    gameWorld.playEffects();
    EXPECT_EQ(heard_.stopped.size(), startedGuessing) << "every sound of the left steps stops";
    EXPECT_NE(std::find(heard_.stopped.begin(), heard_.stopped.end(), death), heard_.stopped.end());
    const StepEffects::SoundCounts& counts = gameWorld.effects().soundCounts();
    EXPECT_EQ(counts.started - counts.undone, 0u) << "no confirmed step played anything";

    ASSERT_NE(frameOfSteps(0), kNever);
    EXPECT_EQ(heard_.startsOf(kRaiderDeath), 2) << "the same kill, now the game's own, is heard";
    EXPECT_EQ(counts.started - counts.undone, heard_.started.size() - heard_.stopped.size());
}

TEST_F(StepEffectsTest, TheRunsEndShowsOnlyOnceItsStepIsConfirmed) {
    WorldSnapshot before;
    gameWorld.save(before);
    const std::uint64_t start = playState.gameSteps();
    playState.player1()->damage(100.0f);
    frameOfSteps(kNever);
    EXPECT_FALSE(playState.runTracker().over()) << "the death's step is not confirmed";

    ASSERT_TRUE(gameWorld.restore(before)); // the death undone
    frameOfSteps(kNever);
    gameWorld.effects().confirm(start + kFrameSteps);
    gameWorld.playEffects();
    EXPECT_FALSE(playState.runTracker().over()) << "an undone death never shows";

    playState.player1()->damage(100.0f);
    frameOfSteps(kNever);
    EXPECT_FALSE(playState.runTracker().over());
    gameWorld.effects().confirm(start + kFrameSteps + 1);
    gameWorld.playEffects();
    EXPECT_TRUE(playState.runTracker().over()) << "confirmed: the results show";
    EXPECT_TRUE(playState.runTracker().results().shown());
}

} // namespace
