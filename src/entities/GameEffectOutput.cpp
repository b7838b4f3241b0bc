// The game's EffectOutput: the process-wide sound system and the console.

#include "audio/SoundSystem.h"
#include "entities/StepEffects.h"
#include "kit/Console.h"

namespace {

// Holds no state of its own; each call is passed straight on.
class GameEffectOutput final : public EffectOutput {
public:
    std::uint64_t playSound(const std::string& path, float volume) override {
        return soundSystem.playSound(path, volume);
    }
    // Takes a handle that playSound returned.
    void stopSound(std::uint64_t handle) override { soundSystem.stopSound(handle); }
    void playMusic(const std::string& path, float volume) override {
        soundSystem.playMusic(path, volume);
    }
    void stopAll() override { soundSystem.stopAll(); }
    // Relative to the current frequency, so repeated calls compound instead of each starting from
    // normal pitch.
    void scalePitch(float factor) override {
        soundSystem.setFrequency(soundSystem.frequency() * factor);
    }
    void trace(const std::string& line) override { consoleLine(line); }
};

} // namespace

// Built on the first call and shared by every caller, who gets a reference and must not delete it.
EffectOutput& gameEffectOutput() {
    static GameEffectOutput output;
    return output;
}
