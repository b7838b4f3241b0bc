// Lockstep: two sides that exchange only their batches run the same steps
// with the same inputs, through loss, delay and reordering; and a batch no
// honest peer could send is refused without touching what is held.
#include "net/Lockstep.h"

#include <deque>
#include <gtest/gtest.h>
#include <random>

namespace {

using net::Lockstep;

ControllerInput joinerControls(std::uint64_t frame) {
    ControllerInput c;
    c.direction = Vector2(frame % 7 == 0 ? 1.0f : 0.0f, frame % 5 == 0 ? -1.0f : 0.0f);
    c.heading = static_cast<float>(frame % 60) * 0.05f - 1.5f;
    c.trigger = frame % 3 == 0;
    return c;
}

StepInput hostInput(std::uint64_t frame) {
    StepInput s;
    s.player.aim = Vector2(static_cast<float>(frame % 100) * 0.09f, 3.0f);
    s.player.bigShot = frame % 11 == 0;
    s.stepSeconds = frame % 50 < 10 ? 0.5f / 60.0f : 1.0f / 60.0f;
    s.settings = SimulationSettings{0.9f, 0.6f, 1.0f};
    s.toggleMenu = frame == 30;
    return s;
}

// A one-way channel that loses, delays (in frames) and reorders datagrams.
struct Channel {
    struct InFlight {
        int due;
        net::Inputs batch;
    };
    std::mt19937 random;
    double loss;
    int delay;
    int jitter;
    std::vector<InFlight> flying;

    void send(const net::Inputs& batch, int now) {
        if (batch.entries.empty() || std::uniform_real_distribution<>(0, 1)(random) < loss) {
            return;
        }
        const int late = jitter ? std::uniform_int_distribution<>(-jitter, jitter)(random) : 0;
        flying.push_back({now + std::max(0, delay + late), batch});
    }
    void deliver(Lockstep& to, int now) {
        for (auto it = flying.begin(); it != flying.end();) {
            if (it->due <= now) {
                std::string problem;
                EXPECT_TRUE(to.receive(it->batch, problem)) << problem;
                it = flying.erase(it);
            } else {
                ++it;
            }
        }
    }
};

struct Played {
    std::vector<FrameInput> host;
    std::vector<FrameInput> joiner;
    int hostWaits = 0;
};

// One step a frame on each side, both frame clocks alike.
Played play(double loss, int delayFrames, int jitter, int frames) {
    constexpr std::uint64_t kStart = 300;
    Lockstep host(Lockstep::Role::Host, kStart, 4);
    Lockstep joiner(Lockstep::Role::Joiner, kStart, 4);
    joiner.setInputDelay(Lockstep::delayFor(static_cast<std::uint32_t>(2 * delayFrames * 17), 0));
    Channel toJoiner{std::mt19937(1), loss, delayFrames, jitter, {}};
    Channel toHost{std::mt19937(2), loss, delayFrames, jitter, {}};
    Played run;
    for (int frame = 0; frame < frames; ++frame) {
        toHost.deliver(host, frame);
        toJoiner.deliver(joiner, frame);
        if (host.ready()) {
            run.host.push_back(host.advance(hostInput(frame)));
        } else {
            ++run.hostWaits;
        }
        joiner.produce(joinerControls(frame));
        while (joiner.ready() && run.joiner.size() < run.host.size()) {
            run.joiner.push_back(joiner.advance());
            joiner.produce(joinerControls(frame));
        }
        toJoiner.send(host.outgoing(), frame);
        toHost.send(joiner.outgoing(), frame);
    }
    return run;
}

TEST(Lockstep, BothSidesRunTheSameStepsThroughABadNetwork) {
    struct Case {
        double loss;
        int delayFrames;
        int jitter;
    };
    for (const Case& c : {Case{0.0, 0, 0}, Case{0.02, 3, 1}, Case{0.2, 6, 2}}) {
        const Played run = play(c.loss, c.delayFrames, c.jitter, 1200);
        ASSERT_GT(run.joiner.size(), 800u) << "loss " << c.loss; // a fifth lost still plays on
        for (std::size_t i = 0; i < run.joiner.size(); ++i) {
            ASSERT_EQ(run.host[i], run.joiner[i]) << "step " << i << ", loss " << c.loss;
        }
        // The joiner's first steps rest on both sides; its own come after.
        EXPECT_EQ(run.host[0].players[1], ControllerInput{});
        EXPECT_NE(run.host[100].players[1], ControllerInput{});
        EXPECT_EQ(run.host[0].steps, 1u);
    }
    // With the delay covering the round trip and a little loss, the host
    // hardly waits after the first round trip.
    EXPECT_LT(play(0.02, 3, 1, 1200).hostWaits, 30);
}

TEST(Lockstep, ALongLossIsMendedByTheFullWindow) {
    Lockstep host(Lockstep::Role::Host, 0, 2);
    Lockstep joiner(Lockstep::Role::Joiner, 0, 2);
    std::string problem;
    std::uint64_t frame = 0;
    // Twenty host batches in a row are lost.
    for (; frame < 20; ++frame) {
        joiner.produce(joinerControls(frame));
        ASSERT_TRUE(host.receive(joiner.outgoing(), problem)) << problem;
        if (host.ready()) {
            host.advance(hostInput(frame));
        }
        host.outgoing();
    }
    EXPECT_FALSE(joiner.ready());
    // Within the full-window period the joiner holds every step again.
    for (std::uint32_t i = 0; i < Lockstep::kFullWindowEvery; ++i) {
        ASSERT_TRUE(joiner.receive(host.outgoing(), problem)) << problem;
    }
    EXPECT_EQ(joiner.heldAhead() + 1, host.executed());
}

TEST(Lockstep, BatchesNoHonestPeerSendsAreRefused) {
    Lockstep host(Lockstep::Role::Host, 100, 3);
    std::string problem;
    const auto batch = [](bool fromHost, std::uint64_t ack, std::uint64_t first, int count) {
        net::Inputs b;
        b.fromHost = fromHost;
        b.ack = ack;
        b.first = first;
        b.entries.assign(static_cast<std::size_t>(count), StepInput{});
        return b;
    };
    EXPECT_FALSE(host.receive(batch(true, 100, 104, 1), problem)) << "the host's own kind";
    EXPECT_FALSE(host.receive(batch(false, 150, 104, 1), problem)) << "an ack of steps not made";
    EXPECT_FALSE(host.receive(batch(false, 100, 100 + Lockstep::kMostAhead + 1, 1), problem))
        << "too far ahead";
    net::Inputs contradiction = batch(false, 100, 103, 1);
    contradiction.entries[0].player.trigger = true; // step 103 rests: it was decided
    EXPECT_FALSE(host.receive(contradiction, problem)) << "a rested step changed";
    // Nothing of those was taken; an honest batch still is.
    EXPECT_FALSE(host.ready() && host.heldAhead() > 2);
    EXPECT_TRUE(host.receive(batch(false, 100, 104, 2), problem)) << problem;
    EXPECT_EQ(host.heldAhead(), 4u);
}

TEST(Lockstep, TheDelayCoversTheRoundTrip) {
    EXPECT_EQ(Lockstep::delayFor(0, 0), 2u);
    EXPECT_EQ(Lockstep::delayFor(100, 0), 6u + 2u);
    EXPECT_EQ(Lockstep::delayFor(200, 10), 13u + 2u);
    EXPECT_EQ(Lockstep::delayFor(60000, 0), net::kLongestInputDelay);
}

} // namespace
