// Particle effects: three draws per particle in order, linear fade over the
// life, motion with the exploding thing's velocity but not its spin, and
// self-removal at the first animate after the last particle has expired.

#include "EntityScene.h"
#include "display/DisplayList.h"
#include "entities/ParticleEmitter.h"
#include "entities/RandomBetween.h"
#include "support/ConsoleCapture.h"
#include "world/GameWorld.h"

#include <cmath>

namespace {

class Particles : public EntityScene {
protected:
    // Flushes so that the new emitter can be found, then takes the last of all(), which sorts by
    // id, so it is the newest one. Gives an empty Ref if no emitter was registered.
    Ref<ParticleEmitter> spawn(const std::string& section, Vector3 origin = {},
                               Vector3 velocity = {}) {
        spawnEffect(gameWorld, section, origin, velocity);
        entityRegistry.flush();
        const std::vector<Ref<ParticleEmitter>> emitters = all<ParticleEmitter>();
        return emitters.empty() ? Ref<ParticleEmitter>() : emitters.back();
    }

    // Clears the world list first, so repeated calls do not add up. Both lists are counted, so it
    // does not matter which one a sprite lands in.
    std::size_t drawn(const Ref<ParticleEmitter>& emitter) {
        world.clear();
        emitter->render(world, overlay);
        return world.opaque().size() + world.translucent().size();
    }

    DisplayList world{Ref<Camera2D>(new Camera2D)};
    DisplayList overlay{Ref<Camera2D>(new Camera2D)};
};

} // namespace

TEST_F(Particles, EmptyEffectRemovesItselfAtTheFirstAnimate) {
    for (const char* section : {"Empty", "No Such Effect"}) {
        SCOPED_TRACE(section);
        entityRegistry.clear();
        Ref<ParticleEmitter> emitter = spawn(section);
        ASSERT_TRUE(emitter);
        EXPECT_TRUE(registered(emitter));
        EXPECT_EQ(drawn(emitter), 0u);
        // No flush follows, so the removal has to be complete when animateAll returns.
        entityRegistry.animateAll(kStep);
        EXPECT_FALSE(registered(emitter));
    }
}

TEST_F(Particles, FadeLinearlyOverTheirLifeAndGoTheFrameAfter) {
    // Steady: four particles, speed 2, life 1 second. Frames of 0.25 s.
    const Vector3 origin(2, 3, 0.5f);
    const Vector3 velocity(1, -1, 7);
    Ref<ParticleEmitter> emitter = spawn("Steady", origin, velocity);
    ASSERT_EQ(emitter->particles.size(), 4u);
    for (int frame = 1; frame <= 4; ++frame) {
        SCOPED_TRACE(frame);
        // 0.25 is exact in binary, so four frames bring a life of 1 to exactly 0 and not slightly
        // past it. The fifth, after the loop, goes below 0 and removes the emitter.
        entityRegistry.animateAll(0.25f);
        ASSERT_TRUE(registered(emitter)) << "a life of exactly 0 still counts";
        EXPECT_EQ(drawn(emitter), 4u);
        for (const Particle& particle : emitter->particles) {
            EXPECT_FLOAT_EQ(particle.sprite.colour().a, 1.0f - 0.25f * frame);
            const Vector2 moved = particle.body.position - Vector2(origin.x, origin.y);
            // Distance over elapsed time, less the carried velocity, leaves the particle's own
            // speed. This holds only while nothing slows the particles down.
            const Vector2 own = moved / (0.25f * frame) - Vector2(velocity.x, velocity.y);
            EXPECT_NEAR(own.length(), 2.0f, 1e-4) << "own speed on top of the carried velocity";
            // The third component of origin is the angle and that of velocity the spin. Had the
            // spin of 7 been passed on, the angle would be 2.25 after one frame.
            EXPECT_FLOAT_EQ(particle.body.angle, 0.5f) << "the spin is not passed on";
        }
    }
    entityRegistry.animateAll(0.25f);
    EXPECT_FALSE(registered(emitter));
}

TEST_F(Particles, EachParticleDrawsDirectionSpeedAndLifeInTurn) {
    // Scattered: speed 1 to 3, life 0.5 to 1.5.
    Random::seed(4321);
    struct Draws {
        double theta, speed, life;
    };
    std::vector<Draws> expected;
    // Replays the draws the emitter will make, in the same order: swapping two lines here would
    // shift every later value. The seed is then set again so that the emitter starts from the same
    // point.
    for (int i = 0; i < 3; ++i) {
        const double theta = randomBetween(-3.14, 3.14);
        const double speed = randomBetween(1, 3);
        const double life = randomBetween(0.5, 1.5);
        expected.push_back({theta, speed, life});
    }
    Random::seed(4321);
    Ref<ParticleEmitter> emitter = spawn("Scattered", {1, 1, 0}, {0.5f, 0, 0});
    ASSERT_EQ(emitter->particles.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Particle& particle = emitter->particles[i];
        const Draws& d = expected[i];
        // Theta 0 points along +y, so the direction is (-sin, cos). The 0.5 is the carried
        // velocity, which has an x part only: theta 0 and speed 2 would give (0.5, 2).
        EXPECT_NEAR(particle.body.velocity.x, -d.speed * std::sin(d.theta) + 0.5, 1e-5);
        EXPECT_NEAR(particle.body.velocity.y, d.speed * std::cos(d.theta), 1e-5);
        EXPECT_NEAR(particle.life, d.life, 1e-6);
        EXPECT_EQ(particle.life, particle.lifeTotal);
        EXPECT_EQ(particle.body.position, Vector2(1, 1));
        EXPECT_EQ(particle.sprite.size(), Vector2(0.1f, 0.1f));
    }
}

TEST_F(Particles, OversizedCountIsCappedWithOneConsoleLine) {
    // Capturing has to start before the spawn, because the line is written while the effect is
    // made.
    captureConsole();
    Ref<ParticleEmitter> emitter = spawn("Swarm");
    const std::string output = capturedConsole();
    EXPECT_EQ(emitter->particles.size(), 10000u);
    EXPECT_EQ(linesStarting(output, {"Too many particles"}),
              std::vector<std::string>{"Too many particles in Swarm: 2000000000, using 10000"});
}

// Lives of 0.5 to 1.5 seconds end at different frames: each particle leaves
// the picture at the end of its own life while the others, and the emitter,
// go on.
TEST_F(Particles, AParticlePastItsLifeIsNotDrawnWhileOthersLiveOn) {
    Random::seed(4321);
    std::vector<double> lives;
    for (int i = 0; i < 3; ++i) {
        // The direction and speed are not needed, but both must be drawn to bring the generator to
        // each life.
        randomBetween(-3.14, 3.14);
        randomBetween(1, 3);
        lives.push_back(randomBetween(0.5, 1.5));
    }
    Random::seed(4321);
    Ref<ParticleEmitter> emitter = spawn("Scattered");
    ASSERT_EQ(emitter->particles.size(), lives.size());
    int framesWithSomeGone = 0;
    for (int frame = 1; registered(emitter); ++frame) {
        // Stops an endless loop if the emitter never leaves: frame 20 is 2 seconds, well past the
        // longest possible life of 1.5.
        ASSERT_LE(frame, 20) << "the emitter outlives its longest particle";
        entityRegistry.animateAll(0.1f);
        const double elapsed = 0.1 * frame;
        std::size_t alive = 0;
        for (double life : lives) {
            // Uses >= because a life of exactly 0 is still drawn. A life of 0.75 counts at frame 7
            // (0.7 s) and no longer at frame 8 (0.8 s).
            alive += life >= elapsed ? 1 : 0;
        }
        if (!registered(emitter)) {
            EXPECT_EQ(alive, 0u) << frame;
            break;
        }
        EXPECT_EQ(drawn(emitter), alive) << "frame " << frame;
        framesWithSomeGone += alive > 0 && alive < lives.size() ? 1 : 0;
    }
    // Makes sure the seed gives lives far enough apart that the mixed case really occurs.
    EXPECT_GE(framesWithSomeGone, 2);
}
