// Lockstep: two sides that exchange only their batches run the same steps
// with the same inputs, through loss, delay and reordering; a loss mends soon
// after the network comes back; the input delay chosen from the measured
// round trip lets the host run without waiting; and a batch no honest peer
// could send is refused without touching what is held.
//
// The two sides run in one process on a simulated clock, each with its own
// frame rate and phase, over a simulated link that delays, jitters, loses
// and reorders datagrams. Each side's frame is the network game's: the news
// first, then the steps its clock grants, then what `outgoing` sends.
#include "net/Lockstep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace {

using net::Lockstep;

constexpr double kStep = 1.0 / 60.0;
constexpr std::uint64_t kStart = 300;

ControllerInput joinerControls(int frame) {
    ControllerInput c;
    c.direction = Vector2(frame % 7 == 0 ? 1.0f : 0.0f, frame % 5 == 0 ? -1.0f : 0.0f);
    c.heading = static_cast<float>(frame % 60) * 0.05f - 1.5f;
    c.trigger = frame % 3 == 0;
    return c;
}

StepInput hostInput(std::uint64_t step) {
    StepInput s;
    s.player.aim = Vector2(static_cast<float>(step % 100) * 0.09f, 3.0f);
    s.player.bigShot = step % 11 == 0;
    s.stepSeconds = step % 50 < 10 ? 0.5f / 60.0f : 1.0f / 60.0f;
    s.settings = SimulationSettings{0.9f, 0.6f, 1.0f};
    s.toggleMenu = step == kStart + 30;
    return s;
}

// One way of the link: delays by `delay` ± `jitter` seconds (so reorders),
// loses a share at random, and loses everything while `down`.
struct Wire {
    struct InFlight {
        double due;
        net::Inputs batch;
    };
    std::mt19937 random;
    double delay = 0.0;
    double jitter = 0.0;
    double loss = 0.0;
    bool down = false;
    std::vector<InFlight> flying;
    int sent = 0;
    int lost = 0;
    std::size_t bytes = 0;

    void send(const net::Inputs& batch, double now) {
        ++sent;
        bytes += net::writeMessage(batch).size();
        if (down || std::uniform_real_distribution<>(0, 1)(random) < loss) {
            ++lost;
            return;
        }
        const double late = std::uniform_real_distribution<>(-jitter, jitter)(random);
        flying.push_back({now + std::max(0.0, delay + late), batch});
    }
    // What has arrived by `now`; a side not listening yet drops it.
    void deliver(Lockstep& to, double now, bool listening) {
        for (auto it = flying.begin(); it != flying.end();) {
            if (it->due > now) {
                ++it;
                continue;
            }
            if (listening) {
                std::string problem;
                EXPECT_TRUE(to.receive(it->batch, now, problem)) << problem;
            }
            it = flying.erase(it);
        }
    }
};

struct LinkSetup {
    double fps = 60.0;
    double oneWay = 0.0; // seconds
    double jitter = 0.0; // seconds either way
    double loss = 0.0;
    std::uint32_t firstDelay = 4;
    std::optional<std::uint32_t> fixedDelay =
        std::nullopt; // else the joiner follows the round trip
};

// The two games, frame by frame on one clock.
class Link {
public:
    explicit Link(const LinkSetup& setup)
        : setup_(setup), host(Lockstep::Role::Host, kStart, setup.firstDelay),
          joiner(Lockstep::Role::Joiner, kStart, setup.firstDelay) {
        for (Wire* wire : {&toJoiner, &toHost}) {
            wire->delay = setup.oneWay;
            wire->jitter = setup.jitter;
            wire->loss = setup.loss;
        }
        toJoiner.random.seed(1);
        toHost.random.seed(2);
    }

    // Runs both sides' frames up to `until` (seconds); `after` is called
    // after every frame of either side.
    template <typename After> void runUntil(double until, After after) {
        for (;;) {
            const double hostAt = frameTime(hostFrames_, 0.0);
            const double joinerAt = frameTime(joinerFrames_, 0.37);
            now = std::min(hostAt, joinerAt);
            if (now > until) {
                return;
            }
            if (hostAt <= joinerAt) {
                hostFrame(now, frameTime(hostFrames_ - 1, 0.0));
                ++hostFrames_;
            } else {
                joinerFrame(now, frameTime(joinerFrames_ - 1, 0.37));
                ++joinerFrames_;
            }
            after();
        }
    }
    void runUntil(double until) {
        runUntil(until, [] {});
    }

    LinkSetup setup_;
    Lockstep host;
    Lockstep joiner;
    Wire toJoiner;
    Wire toHost;
    double now = 0.0;
    double joinerListensFrom = 0.0; // before this the joiner is catching up
    double countWaitsFrom = 0.0;
    std::vector<FrameInput> hostRan;
    std::vector<FrameInput> joinerRan;
    int hostWaits = 0;        // host frames with a step due that ran none
    int hostStalledSends = 0; // batches the host sent while its next step was not ready
    int joinerStalledSends = 0;

private:
    double frameTime(int frame, double phase) const {
        return (static_cast<double>(frame) + phase) / setup_.fps;
    }
    static std::int64_t granted(double now, double before) {
        return static_cast<std::int64_t>(std::floor(now / kStep)) -
               static_cast<std::int64_t>(std::floor(std::max(before, 0.0) / kStep));
    }

    void hostFrame(double t, double before) {
        toHost.deliver(host, t, true);
        owed_ += granted(t, before);
        bool ran = false;
        while (owed_ > 0 && host.ready()) {
            hostRan.push_back(host.advance(hostInput(host.executed() + 1)));
            --owed_;
            ran = true;
        }
        if (!ran && owed_ > 0) {
            hostWaits += t >= countWaitsFrom ? 1 : 0;
            owed_ = std::min<std::int64_t>(owed_, 8);
        }
        if (const auto batch = host.outgoing(t)) {
            hostStalledSends += host.ready() ? 0 : 1;
            toJoiner.send(*batch, t);
        }
    }

    // As the network game's joiner: it runs the host's steps as its clock
    // grants them, keeping one in hand while it can, and catches up when
    // more than four wait.
    void joinerFrame(double t, double before) {
        const bool listening = t >= joinerListensFrom;
        toJoiner.deliver(joiner, t, listening);
        if (!listening) {
            return;
        }
        if (setup_.fixedDelay) {
            joiner.setInputDelay(*setup_.fixedDelay);
        } else {
            joiner.followRoundTrip(4);
        }
        joiner.produce(joinerControls(joinerFrames_));
        budget_ += granted(t, std::max(before, joinerListensFrom));
        while (
            joiner.ready() && joinerRan.size() < hostRan.size() &&
            (budget_ >= 2 || (budget_ > 0 && joiner.heldAhead() >= 1) || joiner.heldAhead() > 4)) {
            joinerRan.push_back(joiner.advance());
            budget_ = std::max<std::int64_t>(budget_ - 1, 0);
            joiner.produce(joinerControls(joinerFrames_));
        }
        budget_ = std::min<std::int64_t>(budget_, 8);
        if (const auto batch = joiner.outgoing(t)) {
            joinerStalledSends += joiner.ready() ? 0 : 1;
            toHost.send(*batch, t);
        }
    }

    int hostFrames_ = 1;
    int joinerFrames_ = 1;
    std::int64_t owed_ = 0;
    std::int64_t budget_ = 0;
};

void expectSameSteps(const Link& link) {
    ASSERT_LE(link.joinerRan.size(), link.hostRan.size());
    for (std::size_t i = 0; i < link.joinerRan.size(); ++i) {
        ASSERT_EQ(link.hostRan[i], link.joinerRan[i]) << "step " << kStart + 1 + i;
    }
}

TEST(Lockstep, BothSidesRunTheSameStepsThroughABadNetwork) {
    struct Case {
        double fps;
        double oneWay;
        double jitter;
        double loss;
    };
    for (const Case& c : {Case{60, 0.0, 0.0, 0.0}, Case{144, 0.025, 0.005, 0.02},
                          Case{120, 0.1, 0.01, 0.02}, Case{60, 0.05, 0.02, 0.2}}) {
        SCOPED_TRACE(testing::Message()
                     << c.fps << " fps, one way " << c.oneWay << " s, loss " << c.loss);
        Link link({.fps = c.fps, .oneWay = c.oneWay, .jitter = c.jitter, .loss = c.loss});
        link.runUntil(20.0);
        ASSERT_GT(link.joinerRan.size(), 900u); // a fifth lost still plays on
        expectSameSteps(link);
        // The joiner's first steps rest on both sides; its own come after.
        EXPECT_EQ(link.hostRan[0].players[1], ControllerInput{});
        EXPECT_NE(link.hostRan[600].players[1], ControllerInput{});
        if (c.loss <= 0.02) {
            // Bytes of the messages alone, each way; ENet adds some 20 a packet.
            const double seconds = link.now;
            std::printf("%.0f fps, one way %.0f ms, loss %.0f%%: message bytes/s %.0f to the "
                        "joiner, %.0f to the host; batches/s %.0f and %.0f\n",
                        c.fps, c.oneWay * 1000, c.loss * 100,
                        static_cast<double>(link.toJoiner.bytes) / seconds,
                        static_cast<double>(link.toHost.bytes) / seconds,
                        static_cast<double>(link.toJoiner.sent) / seconds,
                        static_cast<double>(link.toHost.sent) / seconds);
            EXPECT_LT(static_cast<double>(link.toJoiner.bytes) / seconds, 3000.0);
            EXPECT_LT(static_cast<double>(link.toHost.bytes) / seconds, 3000.0);
            EXPECT_LT(static_cast<double>(link.toJoiner.sent) / seconds, 70.0);
            EXPECT_LT(static_cast<double>(link.toHost.sent) / seconds, 70.0);
        }
    }
}

// A loss mends within a round trip of the network's coming back, whichever
// side was left waiting: ten batches lost each way while stalled; six of the
// host's lost while it runs on 40 steps of the joiner's inputs in hand (a
// delay far above the round trip, as after a welcome that took ENet's first
// guess: the host would run two thirds of a second more before it stalled);
// and a join whose first delay is 14 steps (the host's batches go nowhere
// while the joiner catches up, half a second). Every step either side made
// before the loss ended is held by the other within 200 ms.
TEST(Lockstep, ALossMendsWithin200msOfTheNetworkComingBack) {
    enum class Loss { TenWhileStalled, SixWhileTheHostRuns, JoinAfterFirstDelay14 };
    const char* const names[] = {"10 lost each way while stalled",
                                 "6 of the host's lost while it runs on 40 in hand",
                                 "join with a first delay of 14"};
    for (const double fps : {60.0, 120.0, 144.0}) {
        for (const Loss loss :
             {Loss::TenWhileStalled, Loss::SixWhileTheHostRuns, Loss::JoinAfterFirstDelay14}) {
            const char* name = names[static_cast<int>(loss)];
            SCOPED_TRACE(testing::Message() << fps << " fps, " << name);
            LinkSetup setup{.fps = fps, .oneWay = 0.04, .jitter = 0.004};
            if (loss == Loss::SixWhileTheHostRuns) {
                setup.firstDelay = 40;
                setup.fixedDelay = 40;
            } else if (loss == Loss::JoinAfterFirstDelay14) {
                setup.firstDelay = 14;
            }
            Link link(setup);
            double back = -1.0;
            double mended = -1.0;
            std::uint64_t hostMade = 0;
            std::uint64_t joinerMade = 0;
            const auto comeBack = [&] {
                back = link.now;
                link.toJoiner.down = link.toHost.down = false;
                hostMade = link.host.produced();
                joinerMade = link.joiner.produced();
            };
            if (loss == Loss::JoinAfterFirstDelay14) {
                link.joinerListensFrom = 0.5;
                link.runUntil(0.5);
                ASSERT_EQ(link.host.executed(), kStart + 14) << "the host ran the rested steps";
                comeBack();
            } else {
                link.runUntil(3.0);
                link.toJoiner.down = true;
                link.toHost.down = loss == Loss::TenWhileStalled;
            }
            const int hostStalled = link.hostStalledSends;
            const int joinerStalled = link.joinerStalledSends;
            link.runUntil(12.0, [&] {
                if (back < 0.0 && loss == Loss::TenWhileStalled &&
                    link.hostStalledSends - hostStalled >= 10 &&
                    link.joinerStalledSends - joinerStalled >= 10) {
                    // Nothing new while stalled: a batch a step time at most.
                    EXPECT_LE(link.hostStalledSends - hostStalled, 10);
                    EXPECT_GE(link.toJoiner.lost, 10);
                    EXPECT_GE(link.toHost.lost, 10);
                    comeBack();
                }
                if (back < 0.0 && loss == Loss::SixWhileTheHostRuns && link.toJoiner.lost >= 6) {
                    EXPECT_EQ(link.hostStalledSends, hostStalled) << "the host stalled";
                    comeBack();
                }
                if (back >= 0.0 && mended < 0.0 && link.joiner.held() >= hostMade &&
                    link.host.held() >= joinerMade) {
                    mended = link.now;
                }
            });
            ASSERT_GE(back, 0.0) << "the loss never came about";
            ASSERT_GE(mended, 0.0) << "never mended";
            EXPECT_LE(mended - back, 0.2) << "mended " << (mended - back) * 1000 << " ms after";
            std::printf("%.0f fps, %s: mended %.0f ms after the network came back\n", fps, name,
                        (mended - back) * 1000);
            expectSameSteps(link);
            EXPECT_GT(link.joinerRan.size(), 300u) << "the game went on";
        }
    }
}

// The joiner's delay, chosen from the round trip it measures, brings its
// inputs to the host before the host runs their steps: after the first
// round trips the host never waits. And it is no more than needed: at most
// a step above the least fixed delay with which the host does not wait
// (two with jitter, which the measure's deviation covers).
TEST(Lockstep, TheDelayFromTheMeasuredRoundTripLetsTheHostRun) {
    struct Case {
        double fps;
        double oneWay;
        double jitter;
    };
    for (const Case& c : {Case{60, 0.01, 0.0}, Case{60, 0.05, 0.005}, Case{144, 0.1, 0.01},
                          Case{120, 0.1, 0.0}, Case{144, 0.02, 0.003}}) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, one way " << c.oneWay * 1000 << " ms ± "
                                        << c.jitter * 1000);
        Link link({.fps = c.fps, .oneWay = c.oneWay, .jitter = c.jitter});
        link.countWaitsFrom = 3.0;
        link.runUntil(20.0);
        const std::uint32_t chosen = link.joiner.inputDelay();
        EXPECT_EQ(link.hostWaits, 0) << "with a delay of " << chosen << " steps, round trip "
                                     << link.joiner.roundTrip().ms() << " ms";
        expectSameSteps(link);

        // The least fixed delay with which the host does not wait.
        std::uint32_t least = chosen;
        while (least > 1) {
            Link shorter(LinkSetup{
                .fps = c.fps, .oneWay = c.oneWay, .jitter = c.jitter, .fixedDelay = least - 1});
            shorter.countWaitsFrom = 3.0;
            shorter.runUntil(20.0);
            if (shorter.hostWaits > 0) {
                break;
            }
            --least;
        }
        EXPECT_LE(chosen, least + (c.jitter > 0.0 ? 2 : 1)) << "least " << least;
        std::printf("%.0f fps, one way %.0f ms ± %.0f: round trip %.1f ms ± %.1f, delay %u, "
                    "least %u\n",
                    c.fps, c.oneWay * 1000, c.jitter * 1000, link.joiner.roundTrip().ms(),
                    link.joiner.roundTrip().varianceMs(), chosen, least);
    }
}

TEST(Lockstep, BatchesNoHonestPeerSendsAreRefused) {
    Lockstep host(Lockstep::Role::Host, 100, 3);
    std::string problem;
    // Every bad batch would put a pressed trigger where the honest one rests.
    const auto batch = [](bool fromHost, std::uint64_t ack, std::uint64_t first, int count) {
        net::Inputs b;
        b.fromHost = fromHost;
        b.ack = ack;
        b.first = first;
        b.entries.assign(static_cast<std::size_t>(count), StepInput{});
        for (StepInput& entry : b.entries) {
            entry.player.trigger = true;
        }
        return b;
    };
    EXPECT_FALSE(host.receive(batch(true, 100, 104, 2), 0.0, problem)) << "the host's own kind";
    EXPECT_FALSE(host.receive(batch(false, 150, 104, 2), 0.0, problem))
        << "an ack of steps not made";
    EXPECT_FALSE(host.receive(batch(false, 100, 104, Lockstep::kMostAhead), 0.0, problem))
        << "too far ahead";
    EXPECT_FALSE(host.receive(batch(false, 100, 103, 3), 0.0, problem)) << "a rested step changed";
    // Nothing of those was taken: no step, no acknowledgement.
    EXPECT_EQ(host.held(), 103u);
    net::Inputs honest = batch(false, 100, 104, 2);
    honest.entries.assign(2, StepInput{});
    ASSERT_TRUE(host.receive(honest, 0.0, problem)) << problem;
    EXPECT_EQ(host.held(), 105u);
    for (std::uint64_t step = 101; step <= 105; ++step) {
        ASSERT_TRUE(host.ready());
        EXPECT_FALSE(host.advance(hostInput(step)).players[1].trigger) << "step " << step;
    }
    // All five of the host's steps are still owed to the joiner.
    const auto sent = host.outgoing(1.0);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->first, 101u);
}

} // namespace
