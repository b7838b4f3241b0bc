#include "entities/StepEffects.h"

#include <algorithm>
#include <functional>
#include <limits>

StepEffects::StepEffects() : output_(&gameEffectOutput()) {
    // A frame's worth and some: queued and played effects stay within these
    // in a game, so a warmed-up step does not reach the heap.
    constexpr std::size_t kTypical = 256;
    passing_.slots.reserve(kTypical);
    lasting_.slots.reserve(kTypical);
    played_.reserve(kTypical);
}

StepEffects::Effect& StepEffects::Queue::push() {
    if (used == slots.size()) {
        slots.emplace_back();
    }
    return slots[used++];
}

void StepEffects::Queue::drop(std::size_t at) {
    // Rotated to the end rather than destroyed: the slot keeps its storage.
    std::rotate(slots.begin() + static_cast<std::ptrdiff_t>(at),
                slots.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                slots.begin() + static_cast<std::ptrdiff_t>(used));
    --used;
}

void StepEffects::beginStep(Step step) {
    step_ = step;
    if (confirming_) {
        confirm(step);
    }
}

StepEffects::Key StepEffects::nextKey(EntityId source) const {
    std::uint32_t sequence = 0;
    for (const Queue* q : {&passing_, &lasting_}) {
        for (std::size_t i = 0; i < q->used; ++i) {
            const Key& key = q->slots[i].key;
            sequence += key.step == step_ && key.source == source;
        }
    }
    // Played and not in doubt: the effects of this step that a frame has
    // played already (a step's own effects are played after it, so these
    // are the world's between two frames of no steps). Ones in doubt are
    // waiting to be caused again under the same key.
    for (const Played& p : played_) {
        sequence += !p.doubtful && p.key.step == step_ && p.key.source == source;
    }
    return Key{step_, source, sequence};
}

void StepEffects::queue(Kind kind, EntityId source, std::string_view text, float value) {
    Queue& q = kind == Kind::Trace ? lasting_ : passing_;
    if (kind != Kind::Trace && q.used >= kMostQueued) {
        return;
    }
    const Key key = nextKey(source);
    Effect& effect = q.push();
    effect.key = key;
    effect.kind = kind;
    effect.text.assign(text);
    effect.value = value;
    if (kind == Kind::Trace && key.step <= confirmed_) {
        output_->trace(effect.text);
        --q.used;
    }
}

void StepEffects::sound(EntityId source, const std::string& path, float volume) {
    queue(Kind::Sound, source, path, volume);
}

void StepEffects::music(const std::string& path, float volume) {
    queue(Kind::Music, kWorld, path, volume);
}

void StepEffects::stopAll() {
    queue(Kind::StopAll, kWorld, {}, 0.0f);
}

void StepEffects::scalePitch(float factor) {
    queue(Kind::Pitch, kWorld, {}, factor);
}

void StepEffects::trace(EntityId source, std::string_view line) {
    queue(Kind::Trace, source, line, 0.0f);
}

void StepEffects::confirm(Step upTo) {
    confirmed_ = upTo;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < lasting_.used; ++i) {
        if (lasting_.slots[i].key.step <= confirmed_) {
            output_->trace(lasting_.slots[i].text);
        } else {
            std::swap(lasting_.slots[kept++], lasting_.slots[i]);
        }
    }
    lasting_.used = kept;
    forget();
}

void StepEffects::undo(Step step) {
    step_ = step;
    for (Queue* q : {&passing_, &lasting_}) {
        for (std::size_t i = q->used; i-- > 0;) {
            if (q->slots[i].key.step > step) {
                q->drop(i);
            }
        }
    }
    for (Played& p : played_) {
        p.doubtful = p.doubtful || p.key.step > step;
    }
}

void StepEffects::abandonAfter(Step step) {
    undo(step);
    stopDoubtful(std::numeric_limits<Step>::max());
}

void StepEffects::stopDoubtful(Step last) {
    std::erase_if(played_, [this, last](const Played& p) {
        if (!p.doubtful || p.key.step > last) {
            return false;
        }
        if (p.handle != 0) {
            output_->stopSound(p.handle);
        }
        sounds_.undone += p.sound ? 1 : 0;
        return true;
    });
}

void StepEffects::perform(const Effect& effect, Played& played) {
    switch (effect.kind) {
    case Kind::Sound:
        played.handle = output_->playSound(effect.text, effect.value);
        played.sound = true;
        ++sounds_.started;
        break;
    case Kind::Music:
        output_->playMusic(effect.text, effect.value);
        break;
    case Kind::StopAll:
        output_->stopAll();
        break;
    case Kind::Pitch:
        output_->scalePitch(effect.value);
        break;
    case Kind::Trace:
        output_->trace(effect.text);
        break;
    }
}

void StepEffects::play() {
    for (std::size_t i = 0; i < passing_.used; ++i) {
        const Effect& effect = passing_.slots[i];
        const auto again = std::find_if(played_.begin(), played_.end(),
                                        [&](const Played& p) { return p.key == effect.key; });
        if (again != played_.end()) {
            again->doubtful = false; // caused again by the step run again: it plays on
            continue;
        }
        Played played{effect.key, 0, false};
        perform(effect, played);
        if (effect.key.step > confirmed_) {
            played_.push_back(played);
        }
    }
    passing_.used = 0;
    // In doubt and not caused again by the steps run since: their steps were
    // undone and went another way. Ones of steps not yet run again wait.
    stopDoubtful(step_);
    forget();
}

void StepEffects::forget() {
    std::erase_if(played_, [this](const Played& p) {
        return !p.doubtful && (p.key.step <= confirmed_ || p.key.step + kWindow < step_);
    });
}

std::string soundCountsText(const StepEffects::SoundCounts& counts) {
    return std::to_string(counts.started) + " sounds started, " + std::to_string(counts.undone) +
           " stopped as undone";
}

void StepEffects::reset() {
    step_ = 0;
    confirmed_ = 0;
    lasting_.used = 0;
    played_.clear();
    sounds_ = {};
}
