#pragma once
// BlackHole: the small obstacle near the middle of the field that pulls every
// body toward it.
//
// It owns the point attractor the physics step applies to every body. While
// the simulation steps, its centre wobbles on a small figure around
// (5.9, 4.2) (the attractor follows it) and its picture and circle pulse with
// a period of about 9 seconds. It has no body, so it collides as an
// immovable obstacle and never reacts to being touched. One process-wide
// instance (`blackHole`, id 101), configured and registered by the play state.

#include "display/Sprite.h"
#include "entities/Entity.h"
#include "physics/CircleShape.h"
#include "physics/PointAttractor.h"

class BlackHole : public Entity {
public:
    BlackHole() = default;

    void update(float dt) override;
    void render(DisplayList& world, DisplayList& overlay) override;
    // Reads `texture` and `strength` of the section and starts the wobble
    // and the pulse from their beginning.
    void configure(const std::string& section) override;
    Shape* shape() override { return &shape_; }
    EntityKind kind() const override { return EntityKind::BlackHole; }
    // The centre, the wobble clock, the pulse, the circle and the pull; the
    // picture's size follows from the pulse.
    void saveState(StateWriter& out) const override;
    void restoreState(StateReader& in) override;

    // The current centre, world units: where the enemies are spawned.
    float x() const { return x_; }
    float y() const { return y_; }

    const PointAttractor& attractor() const { return attractor_; }
    const CircleShape& circle() const { return shape_; }
    const Sprite& sprite() const { return sprite_; }

private:
    // The picture's side from the pulse, as every step sets it.
    void sizePicture(float scale);

    PointAttractor attractor_; // centre (5.9, 4.2), strength 5 until configured
    Sprite sprite_;
    CircleShape shape_;
    float x_ = 0.0f;
    float y_ = 0.0f;
    float wobbleClock_ = 0.0f; // advances by 0.1 per second
    float pulsePhase_ = 0.0f;  // radians, kept at or below 2 pi
};

extern BlackHole blackHole;
