/*
 * Builds a burst of particles from a settings section, then moves, fades and draws it. spawnEffect
 * fixes the order of calls: setMotion first, because configure copies origin and velocity into
 * each particle, and enterWorld before configure, which may trace. From then on animate ages the
 * particles and decides when the emitter goes, while render only draws those still alive.
 */
#include "entities/ParticleEmitter.h"

#include "config/IniDocument.h"
#include "entities/EntityWorld.h"
#include "entities/RandomBetween.h"
#include "kit/DeterministicMath.h"
#include "resources/TextureLookup.h"
#include "resources/TextureManager.h"

namespace {

constexpr float kDepth = 0.2f;
// Particles start at this size before the section's size replaces it.
constexpr float kInitialSize = 0.3f;
// Directions are drawn from -3.14 to 3.14, so a hair-thin wedge about pi is
// never used.
constexpr double kHalfTurn = 3.14;
// More particles than this in one effect is a content mistake, and would
// cost memory and frames without end.
constexpr int kMaxParticles = 10000;

} // namespace

void spawnEffect(EntityWorld& world, const std::string& section, const Vector3& origin,
                 const Vector3& velocity) {
    Ref<ParticleEmitter> emitter(new ParticleEmitter);
    emitter->setMotion(origin, velocity);
    emitter->enterWorld(world); // its console line, if any, goes out with the step's
    emitter->configure(section);
    world.add(emitter);
}

void spawnExplosion(EntityWorld& world, const RigidBody& body) {
    const Vector3 origin(body.position.x, body.position.y, body.angle);
    const Vector3 motion(body.velocity.x, body.velocity.y, body.angularVelocity);
    // configure runs inside each call and draws its random values there, so swapping these two
    // lines would give both effects different particles from the same generator state.
    spawnEffect(world, "Ship Explode", origin, motion);
    spawnEffect(world, "Shockwave", origin, motion);
}

void ParticleEmitter::setMotion(const Vector3& start, const Vector3& motion) {
    origin = start;
    velocity = motion;
}

void ParticleEmitter::configure(const std::string& section) {
    int count = particleSettings.getInt(section, "count");
    if (count > kMaxParticles) {
        trace("Too many particles in " + section + ": " + std::to_string(count) + ", using " +
              std::to_string(kMaxParticles));
        count = kMaxParticles;
    }
    // A negative count must not reach the cast, where it would turn into a huge unsigned size. It
    // leaves the emitter empty instead, and the first animate removes it.
    particles.resize(count > 0 ? static_cast<std::size_t>(count) : 0);

    const Ref<OrbTexture> texture =
        getTexture(particleSettings, textureManager, section, "texture");
    const float size = particleSettings.getFloat(section, "size");
    const float speedMin = particleSettings.getFloat(section, "speed_min");
    const float speedMax = particleSettings.getFloat(section, "speed_max");
    const float ttlMin = particleSettings.getFloat(section, "ttl_min");
    const float ttlMax = particleSettings.getFloat(section, "ttl_max");

    for (Particle& particle : particles) {
        // The random calls in this loop must keep their order and number, or every later draw from
        // the generator shifts.
        const float theta = static_cast<float>(randomBetween(-kHalfTurn, kHalfTurn));
        const float speed = static_cast<float>(randomBetween(speedMin, speedMax));
        Sprite& sprite = particle.sprite;
        sprite.setTexture(texture);
        sprite.setShadow(false);
        sprite.setColour(1.0f, 1.0f, 1.0f, 1.0f);
        sprite.setDepth(kDepth);
        sprite.setSize(kInitialSize, kInitialSize);
        sprite.centreOrigin();
        sprite.setSize(size, size);
        sprite.centreOrigin();

        RigidBody& body = particle.body;
        body.position = Vector2(origin.x, origin.y);
        body.angle = origin.z;
        // Theta 0 points along +y and a positive theta turns towards -x. A speed of 2 at theta 0
        // gives (0, 2); with an inherited velocity of (1, 0) the particle flies at (1, 2).
        body.velocity = Vector2(-speed * deterministic::sin(theta) + velocity.x,
                                speed * deterministic::cos(theta) + velocity.y);
        body.angularVelocity = 0.0f;
        particle.life = particle.lifeTotal = static_cast<float>(randomBetween(ttlMin, ttlMax));
    }
}

void ParticleEmitter::animate(float dt) {
    // Starts below 0 so that an emitter without particles falls through to the removal. Lives that
    // have dropped under -1 leave it at -1, which is still negative.
    float longest = -1.0f;
    for (Particle& particle : particles) {
        particle.body.integratePosition(dt);
        particle.life -= dt;
        // A particle with 0.5 of its 2 seconds left is drawn at alpha 0.25. Past its end the value
        // turns negative, but render skips such a particle.
        float alpha = particle.life / particle.lifeTotal;
        if (alpha > 1.0f) {
            alpha = 1.0f;
        }
        particle.sprite.setColour(1.0f, 1.0f, 1.0f, alpha);
        if (longest < particle.life) {
            longest = particle.life;
        }
    }
    if (longest >= 0.0f) {
        return;
    }
    world().remove(Ref<Entity>(this));
}

void ParticleEmitter::render(DisplayList& world, DisplayList&) {
    for (Particle& particle : particles) {
        // Dead particles stay in the vector until the whole emitter goes, so they have to be
        // passed over here.
        if (particle.life >= 0.0f) {
            particle.sprite.setPose(particle.body.position.x, particle.body.position.y,
                                    particle.body.angle);
            particle.sprite.addTo(world);
        }
    }
}
