#include "entities/BlackHole.h"

#include "config/IniDocument.h"
#include "kit/DeterministicMath.h"
#include "kit/StateBytes.h"
#include "resources/TextureLookup.h"

namespace {

constexpr float kHomeX = 5.9f; // world units: the centre the wobble moves around
constexpr float kHomeY = 4.2f;
constexpr float kWobbleReach = 0.1f; // world units either way
constexpr float kWobbleRate = 0.1f;  // wobble clock per second
constexpr float kWobbleFrequencyX = 11.0f;
constexpr float kWobbleFrequencyY = 5.0f;
constexpr float kPulseRate = 0.7f; // radians per second
constexpr float kTwoPi = 6.2831853f;
constexpr float kMeanScale = 0.3f; // pulse: 0.3 +- 0.04
constexpr float kPulseScale = 0.04f;
constexpr float kPictureScale = 8.0f;   // picture side per unit of pulse
constexpr float kConfiguredSide = 2.4f; // picture side until the first step
constexpr float kConfiguredRadius = 0.15f;
constexpr float kDepth = 0.1f;

} // namespace

void BlackHole::configure(const std::string& section) {
    sprite_.setTexture(getTexture(section, "texture"));
    sprite_.setShadow(true);
    sprite_.setColour(1.0f, 1.0f, 1.0f, 1.0f);
    sprite_.setDepth(kDepth);
    sprite_.setSize(kConfiguredSide, kConfiguredSide);
    sprite_.centreOrigin();

    shape_.radius = kConfiguredRadius;
    x_ = kHomeX;
    y_ = kHomeY;
    pulsePhase_ = 0.0f;
    wobbleClock_ = 0.0f;
    // The obstacle stands where it is drawn from the first collision pass on,
    // not at the origin until the first step has moved it.
    shape_.position = Vector2(x_, y_);
    // A new game pulls toward the home point from its first step, wherever
    // the last game's wobble left the centre.
    attractor_.centre = Vector2(x_, y_);

    attractor_.strength = gameSettings.getFloat(section, "strength");
}

void BlackHole::update(float dt) {
    wobbleClock_ += kWobbleRate * dt;
    x_ = kHomeX + kWobbleReach * deterministic::sin(kWobbleFrequencyX * wobbleClock_);
    y_ = kHomeY + kWobbleReach * deterministic::cos(kWobbleFrequencyY * wobbleClock_);
    shape_.position = Vector2(x_, y_);
    attractor_.centre = Vector2(x_, y_);

    pulsePhase_ += kPulseRate * dt;
    while (pulsePhase_ > kTwoPi) {
        pulsePhase_ -= kTwoPi;
    }
    const float scale = kMeanScale + kPulseScale * deterministic::sin(pulsePhase_);
    sizePicture(scale);
    shape_.radius = scale / 2.0f;
}

void BlackHole::sizePicture(float scale) {
    sprite_.setSize(kPictureScale * scale, kPictureScale * scale);
    sprite_.centreOrigin();
}

void BlackHole::saveState(StateWriter& out) const {
    out.f32(x_);
    out.f32(y_);
    out.f32(wobbleClock_);
    out.f32(pulsePhase_);
    out.vec2(shape_.position);
    out.f32(shape_.radius);
    out.vec2(attractor_.centre);
    out.f32(attractor_.strength);
}

void BlackHole::restoreState(StateReader& in) {
    x_ = in.f32();
    y_ = in.f32();
    wobbleClock_ = in.f32();
    pulsePhase_ = in.f32();
    shape_.position = in.vec2();
    shape_.radius = in.f32();
    attractor_.centre = in.vec2();
    attractor_.strength = in.f32();
    sizePicture(shape_.radius * 2.0f);
}

void BlackHole::render(DisplayList& world, DisplayList&) {
    // Drawn upright whatever happens: the pose never turns it.
    sprite_.setPose(x_, y_, 0.0f);
    sprite_.addTo(world);
}
