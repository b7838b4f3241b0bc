// RollbackInputs: the other side's input is predicted by repeating its held
// state (never its toggles); an arrival that differs from what a step ran
// with makes the earliest such step the first wrong one, holds confirmation
// back before it, and running again from there takes the real inputs; a
// side stops at the window's edge; a batch no honest peer could send is
// refused without touching what is held.
#include "net/RollbackInputs.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using net::RollbackInputs;

constexpr std::uint64_t kStart = 100;
constexpr std::uint32_t kDelay = 1;

StepInput hostPressing(bool trigger, bool toggleMenu = false) {
    StepInput s;
    s.player.trigger = trigger;
    s.toggleMenu = toggleMenu;
    s.stepSeconds = 0.5f / 60.0f;
    return s;
}

net::Inputs fromHost(std::uint64_t first, std::initializer_list<StepInput> entries,
                     std::uint64_t ack = kStart + kDelay) {
    return net::Inputs{true, ack, first, entries};
}

// The joiner, having run `steps` steps with nothing of the host's beyond its
// resting first ones.
RollbackInputs joinerAhead(std::uint64_t steps) {
    RollbackInputs joiner(RollbackInputs::Side::Joiner, kStart, kDelay);
    for (std::uint64_t i = 0; i < steps; ++i) {
        joiner.produce(StepInput{});
        EXPECT_TRUE(joiner.canRun());
        joiner.advance();
    }
    return joiner;
}

TEST(RollbackInputs, AWrongPredictionIsFoundRunAgainAndConfirmed) {
    RollbackInputs joiner = joinerAhead(1); // step 101 rests on both sides
    std::string problem;
    // The host's step 102 holds the trigger and opens the menu once.
    ASSERT_TRUE(joiner.receive(fromHost(kStart + 2, {hostPressing(true, true)}), 0.0, problem))
        << problem;
    for (int i = 0; i < 4; ++i) { // steps 102 to 105
        joiner.produce(StepInput{});
        const FrameInput ran = joiner.advance();
        EXPECT_TRUE(ran.players[0].trigger) << "the held trigger repeats";
        EXPECT_EQ(ran.toggleMenu, i == 0) << "a toggle is never repeated";
        EXPECT_EQ(ran.stepSeconds, 0.5f / 60.0f);
    }
    EXPECT_FALSE(joiner.firstWrong());
    EXPECT_EQ(joiner.confirmed(), kStart + 2);

    // Steps 104 and 103 arrive out of order, both released: 103 is the first wrong.
    ASSERT_TRUE(joiner.receive(fromHost(kStart + 4, {hostPressing(false)}), 0.1, problem));
    EXPECT_EQ(joiner.firstWrong(), kStart + 4);
    ASSERT_TRUE(joiner.receive(fromHost(kStart + 3, {hostPressing(false)}), 0.2, problem));
    EXPECT_EQ(joiner.firstWrong(), kStart + 3);
    EXPECT_EQ(joiner.held(), kStart + 4);
    EXPECT_EQ(joiner.confirmed(), kStart + 2) << "nothing from the first wrong step on";

    joiner.rewindTo(kStart + 2);
    EXPECT_FALSE(joiner.advance().players[0].trigger); // 103, held
    EXPECT_FALSE(joiner.advance().players[0].trigger); // 104, held
    EXPECT_FALSE(joiner.advance().players[0].trigger); // 105, predicted from 104 now
    EXPECT_FALSE(joiner.firstWrong());
    EXPECT_EQ(joiner.confirmed(), kStart + 4);
}

TEST(RollbackInputs, ASideWaitsAtTheEdgeOfItsWindow) {
    RollbackInputs host(RollbackInputs::Side::Host, kStart, kDelay, 3);
    int ran = 0;
    while (ran < 20) {
        host.produce(hostPressing(false));
        if (!host.canRun()) {
            break;
        }
        host.advance();
        ++ran;
    }
    EXPECT_EQ(ran, 1 + 3) << "the resting step held, then three on prediction";
    std::string problem;
    StepInput joiner;
    joiner.player.trigger = true;
    ASSERT_TRUE(host.receive(net::Inputs{false, kStart + 2, kStart + 2, {joiner}}, 0.0, problem))
        << problem;
    EXPECT_TRUE(host.canRun());
    EXPECT_EQ(host.firstWrong(), kStart + 2);
}

TEST(RollbackInputs, ABatchNoHonestPeerSendsIsRefusedWhole) {
    struct Case {
        const char* name;
        net::Inputs batch;
        const char* problem;
    };
    StepInput other = hostPressing(true);
    const Case cases[] = {
        {"from the wrong side", net::Inputs{false, kStart, kStart + 2, {StepInput{}}},
         "inputs from the wrong side"},
        {"acknowledging what was never sent", fromHost(kStart + 2, {other}, kStart + 50),
         "an acknowledgement of inputs never sent"},
        {"beyond any window", fromHost(kStart + 40, {other}), "inputs too far ahead"},
        {"against a held step", fromHost(kStart + 1, {other, other}),
         "inputs that contradict ones already sent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RollbackInputs joiner = joinerAhead(2);
        std::string problem;
        EXPECT_FALSE(joiner.receive(c.batch, 0.0, problem));
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(joiner.held(), kStart + kDelay) << "nothing of it was taken";
        EXPECT_FALSE(joiner.firstWrong());
    }
}

} // namespace
