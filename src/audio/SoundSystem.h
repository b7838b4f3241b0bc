#pragma once
// The game's sound: music that loops for ever and effects that play once, on
// OpenAL Soft, with files decoded by libsndfile (WAV, Ogg Vorbis, FLAC and
// the rest of its formats). Paths are opened relative to the working
// directory, not through the game's file system.
//
// One process-wide instance, `soundSystem`, used from the game thread only.
// Mixing runs on OpenAL's thread and music is streamed from a thread of the
// sound system, so everything keeps sounding while `update` is not called.
//
// Frequency is relative to the nominal 44100 Hz: at 44100 every file plays at
// its own speed whatever rate it was recorded at, at 29400 at two thirds of
// it. `setFrequency` retunes every playing voice together and every later one.
//
// Failures are silent: without a device, or for a missing, unreadable or
// corrupt file, nothing plays, nothing is printed and later sounds still play.
//
// Voices: 100. Music voices are never taken over. When all are busy, a new
// sound takes the voice of the effect that started longest ago; a new track
// with no effect to displace is not played.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AudioContext;
class AudioOutput;
class SoundBank;
class StreamPump;

class SoundSystem {
public:
    static constexpr int kVoices = 100;
    static constexpr float kNominalFrequency = 44100.0f; // hertz: pitch 1

    SoundSystem();
    ~SoundSystem();

    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Opens the default output device. A second init does nothing, nor does
    // init while silenced.
    void init();
    // Silenced, no device is ever opened: for running the game unseen and
    // unheard (checking a replay).
    void silence() { silenced_ = true; }
    // Opens the given output instead (the tests' loopback device).
    void init(AudioOutput& output);

    // volume: 0.0 (silent) to 1.0 (as recorded); values outside are clamped.
    void playMusic(const std::string& path, float volume);
    // Returns the sound's handle for stopSound, 0 when nothing plays.
    std::uint64_t playSound(const std::string& path, float volume);
    // Stops the sound of `handle` if it is still playing on its voice (its
    // voice not since taken by another sound); does nothing otherwise.
    void stopSound(std::uint64_t handle);

    // The player's volumes, 0 to 1 (clamped): every music track, and every
    // effect, plays at its own volume times these. Playing voices follow at
    // once; they may be set before init.
    void setMusicVolume(float volume);
    void setEffectsVolume(float volume);
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }

    void setFrequency(float hertz);
    float frequency() const { return frequency_; } // the value last set, 44100 at start

    void stopAll();

    // Tops up the music streams from the game thread; their own thread does
    // the same when this is not called.
    void update();

    // Stops everything and closes the device; the destructor does it at exit.
    void shutdown();

    // Whether a device is open and sounds can be heard.
    bool active() const { return context_ != nullptr; }

private:
    struct Voice {
        unsigned source = 0;
        bool music = false;
        std::uint64_t started = 0; // order of the last start, for taking over
        float volume = 0.0f;       // as the caller asked, before the player's volume
    };

    Voice* takeVoice(bool forMusic);
    void startVoice(Voice& voice, float volume);
    float gainOf(const Voice& voice) const;
    void applyGains(bool music);

    std::unique_ptr<AudioContext> context_;
    bool silenced_ = false;
    std::unique_ptr<SoundBank> bank_;
    std::unique_ptr<StreamPump> pump_;
    std::vector<Voice> voices_;
    std::uint64_t starts_ = 0;
    float frequency_ = kNominalFrequency;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

extern SoundSystem soundSystem;
