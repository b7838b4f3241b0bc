#pragma once
// ParticleEmitter: a burst of particles configured from a section of
// particleSettings ("Ship Explode", "Shockwave"). All particles are made at
// configure: they fly out from the origin in random directions, carry the
// exploding thing's velocity (not its spin) and fade out over a random life.
// The emitter removes itself at the first animate in which every particle's
// life is below 0 (at once when it has none). Nothing moves while the game
// is paused, since animate does not run then.
//
// Each particle draws three values in order (direction, speed, life) from the
// game's generator, particle after particle.

#include "entities/Entity.h"
#include "entities/Particle.h"
#include "kit/Vector3.h"

#include <string>
#include <vector>

class EntityWorld;
struct RigidBody;

class ParticleEmitter : public Entity {
public:
    void animate(float dt) override;
    void render(DisplayList& world, DisplayList& overlay) override;
    void configure(const std::string& section) override;

    // Call before configure, which places the particles.
    void setMotion(const Vector3& origin, const Vector3& velocity);

    std::vector<Particle> particles; // creation order; never grows after configure
    Vector3 origin;                  // x, y, angle: start of every particle
    Vector3 velocity;                // x, y, spin: added to every particle's velocity
};

// Starts the effect of a particleSettings section: origin is a body's
// (x, y, angle), velocity its (velocity x, velocity y, spin). The emitter
// joins the world at the next flush.
void spawnEffect(EntityWorld& world, const std::string& section, const Vector3& origin,
                 const Vector3& velocity);

// An explosion: "Ship Explode", then "Shockwave", both from the body's pose
// with its velocity and spin. Ships die and shots burst this way.
void spawnExplosion(EntityWorld& world, const RigidBody& body);
