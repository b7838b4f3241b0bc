#include "audio/SoundSystem.h"

#include "audio/AudioContext.h"
#include "audio/AudioOutput.h"
#include "audio/SoundBank.h"
#include "audio/StreamPump.h"

#include <AL/alext.h>
#include <algorithm>
#include <cmath>

namespace {

// Pitch factors the mixer is asked for; frequencies that would ask for less
// (zero, negative) or more are held at these bounds.
constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 100.0f;

float pitchFor(float hertz) {
    float pitch = hertz / SoundSystem::kNominalFrequency;
    if (std::isnan(pitch)) {
        return 1.0f;
    }
    return std::clamp(pitch, kMinPitch, kMaxPitch);
}

float gainFor(float volume) {
    if (std::isnan(volume)) {
        return 0.0f;
    }
    return std::clamp(volume, 0.0f, 1.0f);
}

} // namespace

SoundSystem::SoundSystem() = default;

SoundSystem::~SoundSystem() {
    shutdown();
}

void SoundSystem::init() {
    DefaultAudioOutput output;
    init(output);
}

void SoundSystem::init(AudioOutput& output) {
    if (context_ != nullptr || silenced_) {
        return;
    }
    quietAudioLibraries();
    context_ = AudioContext::open(output);
    if (context_ == nullptr) {
        return;
    }
    alGetError();
    for (int i = 0; i < kVoices; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            break; // a device with fewer voices still plays with those it has
        }
        // Game sounds are not placed in space: no distance, no panning.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        if (context_->hasDirectChannels()) {
            alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        }
        voices_.push_back({source, false, 0, 0.0f});
    }
    bank_ = std::make_unique<SoundBank>();
    pump_ = std::make_unique<StreamPump>();
}

void SoundSystem::playMusic(const std::string& path, float volume) {
    if (context_ == nullptr) {
        return;
    }
    auto file = bank_->openStream(path);
    if (file == nullptr) {
        return;
    }
    Voice* voice = takeVoice(true);
    if (voice == nullptr) {
        return;
    }
    auto stream = std::make_unique<MusicStream>(voice->source, std::move(file));
    if (!stream->prime()) {
        alSourcei(voice->source, AL_BUFFER, 0); // before the stream deletes its buffers
        voice->music = false;
        return;
    }
    startVoice(*voice, volume);
    pump_->add(std::move(stream));
}

std::uint64_t SoundSystem::playSound(const std::string& path, float volume) {
    if (context_ == nullptr) {
        return 0;
    }
    ALuint buffer = bank_->get(path);
    if (buffer == 0) {
        return 0;
    }
    Voice* voice = takeVoice(false);
    if (voice == nullptr) {
        return 0;
    }
    alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(buffer));
    startVoice(*voice, volume);
    return voice->started;
}

void SoundSystem::stopSound(std::uint64_t handle) {
    if (context_ == nullptr || handle == 0) {
        return;
    }
    // A voice's start order is given once: it names this sound alone.
    for (Voice& voice : voices_) {
        if (!voice.music && voice.started == handle) {
            alSourceStop(voice.source);
            alSourcei(voice.source, AL_BUFFER, 0);
        }
    }
}

void SoundSystem::setMusicVolume(float volume) {
    musicVolume_ = gainFor(volume);
    applyGains(true);
}

void SoundSystem::setEffectsVolume(float volume) {
    effectsVolume_ = gainFor(volume);
    applyGains(false);
}

void SoundSystem::applyGains(bool music) {
    if (context_ == nullptr) {
        return;
    }
    context_->beginBatch();
    for (const Voice& voice : voices_) {
        if (voice.music == music) {
            alSourcef(voice.source, AL_GAIN, gainOf(voice));
        }
    }
    context_->endBatch();
}

float SoundSystem::gainOf(const Voice& voice) const {
    return gainFor(voice.volume) * (voice.music ? musicVolume_ : effectsVolume_);
}

void SoundSystem::setFrequency(float hertz) {
    frequency_ = hertz;
    if (context_ == nullptr) {
        return;
    }
    const float pitch = pitchFor(hertz);
    context_->beginBatch();
    for (const Voice& voice : voices_) {
        alSourcef(voice.source, AL_PITCH, pitch);
    }
    context_->endBatch();
}

void SoundSystem::stopAll() {
    if (context_ == nullptr) {
        return;
    }
    // Taken from the pump first, so its thread cannot restart a source that
    // is being stopped; the streams' buffers go once no source holds them.
    auto streams = pump_->takeAll();
    for (Voice& voice : voices_) {
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);
        voice.music = false;
    }
}

void SoundSystem::update() {
    if (pump_ != nullptr) {
        pump_->serviceNow();
    }
}

void SoundSystem::shutdown() {
    if (context_ == nullptr) {
        return;
    }
    stopAll();
    pump_.reset();
    for (const Voice& voice : voices_) {
        alDeleteSources(1, &voice.source);
    }
    voices_.clear();
    bank_->clear();
    bank_.reset();
    context_.reset();
}

SoundSystem::Voice* SoundSystem::takeVoice(bool forMusic) {
    Voice* chosen = nullptr;
    for (Voice& voice : voices_) {
        if (voice.music && pump_->isStreaming(voice.source)) {
            continue; // music is never cut off for another sound
        }
        ALint state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING && state != AL_PAUSED) {
            chosen = &voice;
            break;
        }
        if (chosen == nullptr || voice.started < chosen->started) {
            chosen = &voice;
        }
    }
    if (chosen == nullptr) {
        return nullptr;
    }
    alSourceStop(chosen->source);
    alSourcei(chosen->source, AL_BUFFER, 0);
    alSourcei(chosen->source, AL_LOOPING, AL_FALSE);
    chosen->music = forMusic;
    chosen->started = ++starts_;
    return chosen;
}

// The source is silent until alSourcePlay, so it is heard from its first
// sample at the requested volume and the current frequency.
void SoundSystem::startVoice(Voice& voice, float volume) {
    voice.volume = volume;
    alSourcef(voice.source, AL_GAIN, gainOf(voice));
    alSourcef(voice.source, AL_PITCH, pitchFor(frequency_));
    alSourcePlay(voice.source);
}
