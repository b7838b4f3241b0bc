#pragma once
// StepEffects: the one way out of a step for everything it causes beyond the
// world's state (sounds, music, the pitch, console trace lines). A step may
// be run again (a rolled-back game restores the world and steps it anew
// within one frame), and what it caused must not happen twice.
//
// Each effect is keyed by the step that caused it, the entity that caused it
// (-1: the world itself: the menu's music, slow motion's pitch) and its
// place among that entity's effects in that step. Two kinds:
// - Passing effects (sounds, music, the pitch, stopping every sound) queue
//   until the frame plays them, after its steps. A key already played is not
//   played again. Played keys are remembered while their step may still be
//   undone (after the confirmed step, and at most kWindow steps back); when
//   the world goes back to an earlier step (undo), those of later steps are
//   in doubt, and the frame stops the sounds of the ones the steps run again
//   did not bring back.
// - Lasting effects (console trace lines) wait until their step is
//   confirmed, and are dropped if it is undone first.
//
// Confirmed: with confirming on (the default, today's lockstep), every step
// is confirmed as it begins, so lasting effects go out at once and nothing
// is remembered. A rolled-back game turns it off and moves the confirmed
// step itself.
//
// Owned by the game's world; the queues' storage is reused, so a warmed-up
// game allocates nothing here. What a frame plays goes to an EffectOutput:
// the game's sound system and console, or a test's recorder.

#include "entities/Entity.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Where the frame plays effects.
class EffectOutput {
public:
    // A handle for stopSound; 0 when nothing plays.
    virtual std::uint64_t playSound(const std::string& path, float volume) = 0;
    virtual void stopSound(std::uint64_t handle) = 0;
    virtual void playMusic(const std::string& path, float volume) = 0;
    virtual void stopAll() = 0;
    // Multiplies the frequency of every voice, playing and later.
    virtual void scalePitch(float factor) = 0;
    virtual void trace(const std::string& line) = 0;

protected:
    ~EffectOutput() = default;
};

// The game's own output: the process-wide sound system and the console.
EffectOutput& gameEffectOutput();

class StepEffects {
public:
    using Step = std::uint64_t;
    static constexpr EntityId kWorld = -1; // effects of no entity
    // Steps back a played key is remembered at most, confirmed or not.
    static constexpr Step kWindow = 64;
    // Passing effects queued beyond this before a frame plays them (steps run
    // with no frame, as tools and tests do) are dropped: they are long past.
    static constexpr std::size_t kMostQueued = 4096;

    StepEffects();

    // The step that effects from now on belong to; with confirming on, it
    // is confirmed as it begins.
    void beginStep(Step step);
    Step step() const { return step_; }

    void sound(EntityId source, const std::string& path, float volume);
    void music(const std::string& path, float volume);
    void stopAll();
    void scalePitch(float factor);
    void trace(EntityId source, std::string_view line);

    // Confirming on: every step is final as it begins. Off: confirm moves
    // the confirmed step, letting out the lasting effects up to it.
    void setConfirming(bool on) { confirming_ = on; }
    void confirm(Step upTo);
    Step confirmed() const { return confirmed_; }

    // The world went back to the end of `step`: what later steps queued goes,
    // and what they played is in doubt until the steps run again.
    void undo(Step step);
    // The steps after `step` will never run again (a shared game ended at
    // its last confirmed step): what they played stops now, and steps that
    // come later in their place are new ones, heard afresh.
    void abandonAfter(Step step);

    // The frame: plays what was queued and not yet played, and stops what
    // the steps run again did not bring back.
    void play();
    // A new game, whose steps count from 0 again: the played keys and the
    // lasting effects held are forgotten, stopping and writing nothing; what
    // is queued to play (the new game's music) still plays.
    void reset();

    // The sounds this game's steps started, and those stopped because their
    // steps were undone and did not cause them again: a game put right by
    // rollback hears started less undone, which must be what its confirmed
    // steps caused (what the game's replay starts when it is checked).
    struct SoundCounts {
        std::uint64_t started = 0;
        std::uint64_t undone = 0;
    };
    const SoundCounts& soundCounts() const { return sounds_; }

    // Where play goes: the game's output unless a test sets its own.
    void setOutput(EffectOutput* output) { output_ = output ? output : &gameEffectOutput(); }

private:
    enum class Kind : std::uint8_t { Sound, Music, StopAll, Pitch, Trace };
    struct Key {
        Step step = 0;
        EntityId source = kWorld;
        std::uint32_t sequence = 0;
        bool operator==(const Key&) const = default;
    };
    struct Effect {
        Key key;
        Kind kind = Kind::Sound;
        std::string text; // a path or a line; its storage is kept from use to use
        float value = 0.0f;
    };
    struct Played {
        Key key;
        std::uint64_t handle = 0; // of a sound
        bool doubtful = false;
        bool sound = false;
    };
    // A queue whose slots keep their strings' storage between uses.
    struct Queue {
        std::vector<Effect> slots;
        std::size_t used = 0;
        Effect& push();
        void drop(std::size_t at);
    };

    Key nextKey(EntityId source) const;
    void queue(Kind kind, EntityId source, std::string_view text, float value);
    void perform(const Effect& effect, Played& played);
    // Stops the sounds of the played effects in doubt of steps up to `last`,
    // counts them as undone and lets them go.
    void stopDoubtful(Step last);
    void forget();

    Step step_ = 0;
    Step confirmed_ = 0;
    bool confirming_ = true;
    Queue passing_;
    Queue lasting_;
    std::vector<Played> played_;
    SoundCounts sounds_;
    EffectOutput* output_;
};

// "N sounds started, M stopped as undone", for the console.
std::string soundCountsText(const StepEffects::SoundCounts& counts);
