// Camera shake: the amount decays to a cut-off, the strongest shake wins, and
// the direction is drawn from the game's generator every step, two values at
// least, and smoothed.

#include "app/SystemSettings.h"
#include "kit/Random.h"
#include "world/CameraShake.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr std::uint32_t kSeed = 20240;

class CameraShakeTest : public testing::Test {
protected:
    void SetUp() override {
        saved_ = systemSettings;
        systemSettings.shake_scale = 1.0f;
        systemSettings.shake_decay = 0.9f;
        systemSettings.shake_smooth = 0.6f;
        resetShake();
        Random::seed(kSeed);
    }
    void TearDown() override { systemSettings = saved_; }

    // The generator's values from kSeed on, to replay what a step drew.
    static std::vector<int> sequence(int count) {
        Random::seed(kSeed);
        std::vector<int> values;
        for (int i = 0; i < count; ++i) {
            values.push_back(Random::next());
        }
        Random::seed(kSeed);
        return values;
    }

    // How many values were drawn since seeding, found from the next few
    // values (one 15-bit value alone recurs too often to place it).
    static int drawnSince(const std::vector<int>& values) {
        constexpr std::size_t kProbe = 4;
        std::vector<int> next;
        for (std::size_t i = 0; i < kProbe; ++i) {
            next.push_back(Random::next());
        }
        for (std::size_t i = 0; i + kProbe <= values.size(); ++i) {
            if (std::equal(next.begin(), next.end(), values.begin() + static_cast<long>(i))) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // The unit direction a step should draw from values[at...]: a point in
    // the unit disc, drawn again while outside it, then normalised.
    static Vector2 replayDirection(const std::vector<int>& values, std::size_t& at) {
        for (;;) {
            Vector2 r(values[at] * 2.0f / 32767.0f - 1.0f, values[at + 1] * 2.0f / 32767.0f - 1.0f);
            at += 2;
            if (r.squaredLength() < 1.0f) {
                return r / r.length();
            }
        }
    }

    SystemSettings saved_;
};

struct DecayCase {
    float decay;
    int stepsAbove; // steps after which the amount is still above the cut-off
    bool endsAtCutOff;
    const char* name;
};

class ShakeDecay : public CameraShakeTest, public testing::WithParamInterface<DecayCase> {};

TEST_P(ShakeDecay, DecaysGeometricallyAndStopsBelowTheCutOff) {
    systemSettings.shake_decay = GetParam().decay;
    addShake(1.0f);
    for (int step = 1; step <= GetParam().stepsAbove; ++step) {
        updateShake();
        ASSERT_NEAR(shakeAmount(), std::pow(GetParam().decay, step), 1e-4) << "step " << step;
        ASSERT_GE(shakeAmount(), 0.01f) << "step " << step;
    }
    updateShake();
    if (GetParam().endsAtCutOff) {
        EXPECT_EQ(shakeAmount(), 0.0f);
    } else {
        EXPECT_GT(shakeAmount(), 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Decays, ShakeDecay,
                         testing::Values(DecayCase{0.9f, 43, true, "game"}, // 0.9^44 = 0.0097
                                         DecayCase{0.5f, 6, true, "fast"},  // 0.5^7 = 0.0078
                                         DecayCase{1.0f, 1000, false, "none"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraShakeTest, StrongestShakeWinsAndShakesDoNotAddUp) {
    systemSettings.shake_scale = 2.0f;
    addShake(0.15f);
    EXPECT_FLOAT_EQ(shakeAmount(), 0.3f);
    addShake(0.03f);
    EXPECT_FLOAT_EQ(shakeAmount(), 0.3f);
    addShake(0.15f);
    EXPECT_FLOAT_EQ(shakeAmount(), 0.3f);
    addShake(0.3f);
    EXPECT_FLOAT_EQ(shakeAmount(), 0.6f);
}

// Every step draws, still or shaking, and always pairs of values: the enemy
// choices later in the sequence depend on it.
TEST_F(CameraShakeTest, EveryStepDrawsAtLeastTwoValuesInPairs) {
    auto values = sequence(4096);
    for (int steps : {1, 2, 50}) {
        Random::seed(kSeed);
        for (int i = 0; i < steps; ++i) {
            updateShake();
        }
        int drawn = drawnSince(values);
        EXPECT_GE(drawn, 2 * steps);
        EXPECT_EQ(drawn % 2, 0);
    }
    EXPECT_EQ(shakeAmount(), 0.0f);
}

struct SmoothCase {
    float smooth;
    const char* name;
};

class ShakeSmoothing : public CameraShakeTest, public testing::WithParamInterface<SmoothCase> {};

// offset := (1 - smooth) × fresh direction + smooth × previous offset.
TEST_P(ShakeSmoothing, DirectionFollowsTheDrawsSmoothed) {
    const float smooth = GetParam().smooth;
    systemSettings.shake_smooth = smooth;
    addShake(0.3f);
    auto values = sequence(4096);
    std::size_t at = 0;
    Vector2 expected;
    for (int step = 0; step < 20; ++step) {
        updateShake();
        expected = (1.0f - smooth) * replayDirection(values, at) + smooth * expected;
        ASSERT_NEAR(shakeOffset().x, expected.x, 1e-5) << "step " << step;
        ASSERT_NEAR(shakeOffset().y, expected.y, 1e-5) << "step " << step;
        if (smooth == 0.0f) {
            ASSERT_NEAR(shakeOffset().length(), 1.0f, 1e-5); // a fresh unit direction
        }
        if (smooth == 1.0f) {
            ASSERT_EQ(shakeOffset(), Vector2()); // never moves: no visible shake
        }
    }
    EXPECT_EQ(drawnSince(values), static_cast<int>(at));
}

INSTANTIATE_TEST_SUITE_P(Smoothings, ShakeSmoothing,
                         testing::Values(SmoothCase{0.0f, "none"}, SmoothCase{0.6f, "game"},
                                         SmoothCase{1.0f, "full"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
