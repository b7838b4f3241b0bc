// Two sides of a rolled-back network game, the host and the joiner, play
// scripted inputs over a simulated link that delays, jitters, loses and
// reorders their batches, and stalls for two seconds in one case. Each side
// runs its own input at once and predicts the other's; every prediction
// proven wrong must be put right, so that:
// - both sides confirm the same inputs for every step (each side's own half
//   is the truth, so an uncorrected prediction shows as a difference), and
//   the same world digest at every exchange (every 60th step);
// - the confirmed game, written as a replay, verifies: a world run straight
//   through with those inputs meets every confirmed digest, and ends in the
//   whole saved state both sides confirmed at the last step.
//
// One process has one game world: while one side runs its frame, the other
// side's world waits in its newest snapshot, and is put back before its own
// frame. Time is simulated: frames and the link follow one clock.

#include "PlaySupport.h"
#include "kit/Console.h"
#include "main/ReplayCheck.h"
#include "net/NetMessage.h"
#include "netgame/RollbackSession.h"
#include "replay/ReplayPlayback.h"
#include "replay/ReplayWriter.h"
#include "support/TempDir.h"
#include "world/GameWorld.h"
#include "world/PlayState.h"
#include "world/RulesDigest.h"
#include "world/WorldSnapshot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using net::RollbackInputs;

constexpr std::uint64_t kDigestEvery = 60;
constexpr std::uint32_t kLocalDelay = 2;
constexpr GameStart kStart{11, 5000};

// The sanitizer build runs every step some ten times slower: there the game
// is shorter (the figures come from the debug and bench builds).
#if defined(__SANITIZE_ADDRESS__)
constexpr std::uint64_t kSteps = 3000;
#else
constexpr std::uint64_t kSteps = 10000;
#endif

// Movements a stick or the keys make: none longer than one.
const Vector2 kDirections[] = {Vector2(1.0f, 0.0f), Vector2(0.0f, 0.0f), Vector2(-0.6f, 0.8f),
                               Vector2(0.0f, -1.0f), Vector2(0.3f, 0.4f)};

// The host's input in its `frame`th frame: it starts the game, brings the
// second ship in, pauses a second and goes on, plays a stretch in slow
// motion, and steers, aims and shoots in changing ways.
StepInput hostInput(std::uint64_t frame) {
    StepInput s;
    s.toggleMenu = frame == 1 || frame == 2400 || frame == 2460;
    s.player2Toggles = frame == 3 ? 1 : 0;
    s.slowMotion = frame >= 1200 && frame < 1500;
    s.stepSeconds = s.slowMotion ? 0.3f / 60.0f : 1.0f / 60.0f;
    s.settings = SimulationSettings{0.9f, 0.6f, 1.0f};
    const auto phase = static_cast<float>(frame / 6 % 40);
    s.player.direction = kDirections[frame / 45 % 5];
    s.player.aim = Vector2(phase * 0.2f + 0.5f, 4.0f + std::sin(phase) * 2.0f);
    s.player.heading = phase * 0.07f - 1.4f;
    s.player.trigger = frame / 8 % 3 != 0;
    s.player.bigShot = frame / 90 % 5 == 0;
    return s;
}

StepInput joinerInput(std::uint64_t frame) {
    StepInput s;
    s.player.direction = kDirections[frame / 30 % 5];
    s.player.aim = Vector2(static_cast<float>(frame / 10 % 9) * 0.1f - 0.4f, 0.6f);
    s.player.heading = static_cast<float>(frame / 7 % 30) * 0.1f - 1.5f;
    s.player.trigger = frame / 5 % 4 < 2;
    s.player.bigShot = frame / 120 % 4 == 1;
    return s;
}

// A round trip, the share lost each way, and a stall.
struct LinkCase {
    const char* name; // the test's name
    double roundTripMs;
    double loss; // share of datagrams lost, each way
    double stallAt = -1.0;
    double stallSeconds = 0.0; // nothing gets through either way meanwhile
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

// One way of the link: each datagram is delayed by half the round trip
// give or take a jitter (so they overtake each other), or lost.
struct Wire {
    struct InFlight {
        double due;
        net::Inputs batch;
    };
    std::mt19937 random;
    double delay = 0.0;
    double jitter = 0.0;
    double loss = 0.0;
    double downFrom = -1.0;
    double downUntil = -1.0;
    std::vector<InFlight> flying;
    std::size_t bytes = 0;

    void send(const net::Inputs& batch, double now) {
        bytes += net::writeMessage(batch).size();
        const bool down = now >= downFrom && now < downUntil;
        if (down || std::uniform_real_distribution<>(0, 1)(random) < loss) {
            return;
        }
        const double late = std::uniform_real_distribution<>(-jitter, jitter)(random);
        flying.push_back({now + std::max(0.0, delay + late), batch});
    }
    void deliver(RollbackInputs& to, double now) {
        for (auto it = flying.begin(); it != flying.end();) {
            if (it->due > now) {
                ++it;
                continue;
            }
            // Through the wire's own bytes, as the network game reads them.
            const std::vector<std::uint8_t> bytes = net::writeMessage(it->batch);
            const net::ReadResult read = net::readMessage(bytes.data(), bytes.size());
            const auto* inputs = read.message ? std::get_if<net::Inputs>(&*read.message) : nullptr;
            std::string problem = read.problem;
            EXPECT_TRUE(inputs && to.receive(*inputs, now, problem)) << problem;
            it = flying.erase(it);
        }
    }
};

// One side: its session, its frames on the shared clock, and what it confirmed.
struct Side {
    Side(RollbackInputs::Side role, double fps, double phase, double clockRate,
         StepInput (*script)(std::uint64_t))
        : session(role, kLocalDelay), fps(fps), phase(phase), clockRate(clockRate), script(script) {
        session.setConfirmedSink(
            [this](const FrameInput& frame, std::span<const std::uint64_t> d, std::uint32_t) {
                frames.push_back(frame);
                digests.insert(digests.end(), d.begin(), d.end());
                if (frames.size() == kSteps) { // the game starts at step 0
                    lastState = snapshotDigest(*session.snapshotAfter(kSteps));
                }
            });
    }
    double nextFrameAt() const { return (static_cast<double>(framesRun) + phase) / fps; }

    RollbackSession session;
    double fps;
    double phase;     // of a frame
    double clockRate; // of its frame clock against the shared one
    StepInput (*script)(std::uint64_t);
    std::uint64_t framesRun = 0;
    std::uint64_t stepsGranted = 0;
    std::vector<FrameInput> frames;
    std::vector<std::uint64_t> digests;
    std::uint64_t lastState = 0;
    double rerunPerFrameMost = 0.0;
};

class RollbackLinkTest : public PlayTest, public testing::WithParamInterface<LinkCase> {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        playState.restartFrom(kStart); // the menu up, the recorded game's start
        gameWorld.save(start_);
    }

    // Runs one side's frame at `now`: the world back to this side's, the
    // batches that have arrived, the steps the clock grants, the batch out.
    void frameOf(Side& side, Wire& in, Wire& out, double now) {
        if (current_ != &side) {
            const WorldSnapshot* mine =
                side.session.snapshotAfter(side.session.inputs().executed());
            ASSERT_NE(mine, nullptr);
            ASSERT_TRUE(gameWorld.restore(*mine));
            current_ = &side;
        }
        in.deliver(side.session.inputs(), now);
        const auto granted = static_cast<std::uint64_t>(std::floor(now * side.clockRate * 60.0));
        const auto steps = static_cast<std::uint32_t>(granted - side.stepsGranted);
        side.stepsGranted = granted;
        const double rerunBefore = side.session.figures().rerunSeconds;
        side.session.frame(steps, side.script(side.framesRun++));
        side.rerunPerFrameMost =
            std::max(side.rerunPerFrameMost, side.session.figures().rerunSeconds - rerunBefore);
        if (const auto batch = side.session.inputs().outgoing(now)) {
            out.send(*batch, now);
        }
    }

    WorldSnapshot start_;
    Side* current_ = nullptr;
};

std::string firstDifference(const std::vector<FrameInput>& a, const std::vector<FrameInput>& b) {
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (!(a[i] == b[i])) {
            return "step " + std::to_string(i + 1);
        }
    }
    return a.size() == b.size() ? "" : "their lengths";
}

TEST_P(RollbackLinkTest, BothSidesConfirmTheGameRunStraightThrough) {
    const LinkCase& c = GetParam();
    TempDir dir;
    ConsoleMute mute; // the enemies' trace lines, thousands of them
    // The joiner's display runs at another rate and phase, and its clock
    // a little slow: the time sync must keep the two together.
    auto host = std::make_unique<Side>(RollbackInputs::Side::Host, 60.0, 0.0, 1.0, hostInput);
    auto joiner =
        std::make_unique<Side>(RollbackInputs::Side::Joiner, 59.8, 0.37, 0.997, joinerInput);
    Wire toHost;
    Wire toJoiner;
    int seed = 1;
    for (Wire* wire : {&toHost, &toJoiner}) {
        wire->random.seed(static_cast<unsigned>(seed++));
        wire->delay = c.roundTripMs / 2000.0;
        wire->jitter = wire->delay * 0.2;
        wire->loss = c.loss;
        wire->downFrom = c.stallAt;
        wire->downUntil = c.stallAt + c.stallSeconds;
    }
    // Long enough for the steps at the slower side's pace, the stall and
    // the pause, with a wide margin: a game that never gets there fails.
    const double until = static_cast<double>(kSteps) / 55.0 + c.stallSeconds + 30.0;
    double now = 0.0;
    while (host->frames.size() < kSteps || joiner->frames.size() < kSteps) {
        now = std::min(host->nextFrameAt(), joiner->nextFrameAt());
        ASSERT_LT(now, until) << "confirmed " << host->frames.size() << " and "
                              << joiner->frames.size() << " steps";
        if (host->nextFrameAt() <= joiner->nextFrameAt()) {
            frameOf(*host, toHost, toJoiner, now);
        } else {
            frameOf(*joiner, toJoiner, toHost, now);
        }
        ASSERT_FALSE(HasFailure());
    }
    host->frames.resize(kSteps);
    joiner->frames.resize(kSteps);
    const std::size_t exchanges = kSteps / kDigestEvery;
    host->digests.resize(exchanges);
    joiner->digests.resize(exchanges);

    EXPECT_EQ(firstDifference(host->frames, joiner->frames), "")
        << "the two sides confirmed other inputs";
    EXPECT_EQ(host->digests, joiner->digests);

    const auto& hf = host->session.figures();
    const auto& jf = joiner->session.figures();
    if (c.roundTripMs / 2.0 > kLocalDelay * 1000.0 / 60.0) {
        // The inputs take longer to come than the local delay gives them and
        // change every few frames: predictions failed, and were put right.
        EXPECT_GT(hf.rollbacks, 0u);
        EXPECT_GT(jf.rollbacks, 0u);
    }
    const double seconds = now;
    for (const auto* side : {host.get(), joiner.get()}) {
        const auto& f = side->session.figures();
        std::printf(
            "%-22s %-6s rollbacks/s %5.1f  re-run mean %4.2f most %2llu  "
            "re-run ms/frame mean %6.3f most %6.3f  waiting frames %llu  "
            "skipped %llu\n",
            c.name, side == host.get() ? "host" : "joiner",
            static_cast<double>(f.rollbacks) / seconds,
            f.rollbacks ? static_cast<double>(f.stepsRerun) / static_cast<double>(f.rollbacks)
                        : 0.0,
            static_cast<unsigned long long>(f.mostRerun),
            1000.0 * f.rerunSeconds / static_cast<double>(side->framesRun),
            1000.0 * side->rerunPerFrameMost, static_cast<unsigned long long>(f.framesWaiting),
            static_cast<unsigned long long>(f.stepsSkipped));
    }
    std::printf("%-22s bytes/s to host %.0f, to joiner %.0f\n", c.name,
                static_cast<double>(toHost.bytes) / seconds,
                static_cast<double>(toJoiner.bytes) / seconds);

    // The confirmed game as a replay, checked as the game checks one: a
    // world run straight through with the confirmed inputs must meet
    // every confirmed digest, and end in the whole state both sides
    // confirmed.
    ReplayWriter writer(kStart.seed, kStart.firstEntityId, rulesDigest());
    for (std::size_t i = 0; i < host->frames.size(); ++i) {
        const std::uint64_t step = i + 1;
        std::vector<std::uint64_t> due;
        if (step % kDigestEvery == 0) {
            due.push_back(host->digests[step / kDigestEvery - 1]);
        }
        ASSERT_TRUE(writer.add(host->frames[i], due));
    }
    const std::string path = dir / "confirmed.cvreplay";
    ASSERT_TRUE(writer.save(path));
    std::unique_ptr<ReplayPlayback> playback = openReplay(path);
    ASSERT_TRUE(playback);
    playState.watch(std::move(playback));
    enterWithSeed(0); // seeded and numbered as the file says
    playReplayUnseen();
    EXPECT_FALSE(playState.playback()->firstDifference()) << playState.playback()->differenceLine();
    EXPECT_EQ(playState.gameSteps(), kSteps);
    WorldSnapshot end;
    gameWorld.save(end);
    EXPECT_EQ(snapshotDigest(end), host->lastState);
    EXPECT_EQ(snapshotDigest(end), joiner->lastState);
    playState.watch(nullptr);
}

const LinkCase kLinks[] = {
    {"0ms", 0.0, 0.0},
    {"0ms_5pc_lost", 0.0, 0.05},
    {"50ms", 50.0, 0.0},
    {"50ms_5pc_lost", 50.0, 0.05},
    {"100ms", 100.0, 0.0},
    {"100ms_5pc_lost", 100.0, 0.05},
    {"200ms", 200.0, 0.0},
    {"200ms_5pc_lost", 200.0, 0.05},
    {"100ms_stalled_2s", 100.0, 0.0, 40.0, 2.0},
};
INSTANTIATE_TEST_SUITE_P(Links, RollbackLinkTest, testing::ValuesIn(kLinks),
                         [](const testing::TestParamInfo<LinkCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
