// The console trace of a step waits until the step is confirmed: written
// once then, in the order the steps caused it, and never if the step is
// undone first; with confirming on (today's lockstep) it is written at once.

#include "entities/StepEffects.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class Lines final : public EffectOutput {
public:
    std::vector<std::string> written;
    std::uint64_t playSound(const std::string&, float) override { return 0; }
    void stopSound(std::uint64_t) override {}
    void playMusic(const std::string&, float) override {}
    void stopAll() override {}
    void scalePitch(float) override {}
    void trace(const std::string& line) override { written.push_back(line); }
};

using Written = std::vector<std::string>;

} // namespace

TEST(StepEffects, TraceLinesWaitForTheirStepToBeConfirmedAndGoWhenItIsUndone) {
    Lines lines;
    StepEffects effects;
    effects.setOutput(&lines);

    effects.beginStep(1);
    effects.trace(100, "at once");
    EXPECT_EQ(lines.written, Written{"at once"}) << "confirming on: final as it begins";

    effects.setConfirming(false);
    effects.confirm(1);
    for (StepEffects::Step step = 2; step <= 4; ++step) {
        effects.beginStep(step);
        effects.trace(100, "step " + std::to_string(step));
    }
    EXPECT_EQ(lines.written, Written{"at once"}) << "steps 2 to 4 are not final";

    effects.undo(2); // step 3 and 4 went another way
    effects.beginStep(3);
    effects.trace(100, "step 3 again");
    effects.play();
    EXPECT_EQ(lines.written, Written{"at once"}) << "a frame plays no lasting effect";

    effects.confirm(3);
    EXPECT_EQ(lines.written, (Written{"at once", "step 2", "step 3 again"}));
    effects.confirm(4);
    EXPECT_EQ(lines.written.size(), 3u) << "step 4 was undone and never came back";
}
