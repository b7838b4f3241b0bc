#include "entities/Projectile.h"

#include "config/IniDocument.h"
#include "entities/EntityWorld.h"
#include "entities/ParticleEmitter.h"
#include "entities/RunTally.h"
#include "entities/StepEffects.h"
#include "kit/DeterministicMath.h"
#include "kit/StateBytes.h"
#include "physics/CollisionResult.h"
#include "resources/TextureLookup.h"

namespace {

constexpr float kShotShake = 0.03f; // every shot fired
constexpr float kHitShake = 0.15f;  // every damaging hit
constexpr float kDepth = 0.3f;
// A rocket's thrust acts 20 radians (not degrees) off its launch angle.
constexpr float kRocketCurve = 20.0f;
constexpr float kThrustScale = 0.02f; // velocity gained per step per unit of thrust
constexpr float kThrustGrowth = 0.5f; // per step
constexpr float kFadeTime = 0.1f;     // seconds: the last tenth fades out
constexpr float kSpinWithPosition = 5.0f;

// The angle of a flight direction as the sprites draw it.
float flightAngle(const Vector2& velocity) {
    return deterministic::atan2(velocity.x, -velocity.y);
}

} // namespace

void Projectile::configure(const std::string& section) {
    rememberSection(section);
    dress(section);
    world().addShake(kShotShake);
    circle.radius = gameSettings.getFloat(section, "size") / 2.0f;

    damageValue = gameSettings.getFloat(section, "damage");
    impulseValue = gameSettings.getFloat(section, "impulse");
    bounces = gameSettings.getInt(section, "bounces");
    ttl = gameSettings.getFloat(section, "ttl");
    hurts = gameSettings.getInt(section, "hurts");
    rotates = gameSettings.getInt(section, "rotates");
    rocket = gameSettings.getInt(section, "rocket");
    explodes = gameSettings.getInt(section, "explodes");
    thrust = gameSettings.getFloat(section, "velocity");

    // Without a positive mass the body would be immovable and could never
    // bounce; such a shot keeps the mass of 1 it was built with.
    const float mass = gameSettings.getFloat(section, "mass");
    if (mass > 0.0f) {
        rigidBody.setMass(mass);
    }
    world().effects().sound(id, sound, volume);
    if (rocket == 1) {
        rigidBody.setRocket();
    }
}

void Projectile::dress(const std::string& section) {
    const float size = gameSettings.getFloat(section, "size");
    sprite.setSize(size, size);
    sprite.centreOrigin();
    sprite.setTexture(getTexture(section, "texture"));
    sprite.setShadow(false);
    sprite.setColour(1.0f, 1.0f, 1.0f, 1.0f);
    sprite.setDepth(kDepth);
    sound = gameSettings.getString(section, "sound");
    volume = gameSettings.getFloat(section, "volume");
    circle.projectile = true;
}

void Projectile::saveState(StateWriter& out) const {
    saveBody(out, rigidBody);
    out.f32(circle.radius);
    out.i32(rocket);
    out.f32(damageValue);
    out.f32(impulseValue);
    out.i32(bounces);
    out.f32(ttl);
    out.i32(rotates);
    out.i32(hurts);
    out.i32(explodes);
    out.f32(thrust);
    out.f32(launchAngle);
    out.i32(rocketSide);
    out.i32(shooter);
    out.flag(expired_);
    out.flag(hitCounted_);
}

void Projectile::restoreState(StateReader& in) {
    restoreBody(in, rigidBody);
    circle.radius = in.f32();
    circle.setState(rigidBody);
    rocket = in.i32();
    damageValue = in.f32();
    impulseValue = in.f32();
    bounces = in.i32();
    ttl = in.f32();
    rotates = in.i32();
    hurts = in.i32();
    explodes = in.i32();
    thrust = in.f32();
    launchAngle = in.f32();
    rocketSide = in.i32();
    shooter = in.i32();
    expired_ = in.flag();
    hitCounted_ = in.flag();
    displayAngle = flightAngle(rigidBody.velocity);
    // The fade of the last tenth is set as it is drawn, never undone there.
    sprite.setColour(1.0f, 1.0f, 1.0f, 1.0f);
}

void Projectile::setRocketSide(int side) {
    rocketSide = side;
}

void Projectile::place(const Vector3& posAngle, const Vector3& velocity) {
    placeBody(posAngle, velocity);
    displayAngle = launchAngle = flightAngle(Vector2(velocity.x, velocity.y));
}

void Projectile::update(float dt) {
    circle.setState(rigidBody);
    displayAngle = flightAngle(rigidBody.velocity);
    if (rocket == 1) {
        // Straight into the velocity, not through the impulse accumulator:
        // a rocket's curve ignores its mass.
        const float theta =
            rocketSide == 1 ? launchAngle + kRocketCurve : launchAngle - kRocketCurve;
        const Vector2 push(kThrustScale * thrust * deterministic::cos(theta),
                           kThrustScale * thrust * deterministic::sin(theta));
        if (rocketSide == 1) {
            rigidBody.velocity += push;
        } else {
            rigidBody.velocity -= push;
        }
        thrust += kThrustGrowth;
    }
    ttl -= dt;
    if (ttl < 0.0f) {
        expire();
    }
}

void Projectile::render(DisplayList& world, DisplayList&) {
    const Vector2& at = rigidBody.position;
    const float angle = rotates == 1 ? at.x * at.y * kSpinWithPosition : displayAngle;
    sprite.setPose(at.x, at.y, angle);
    if (ttl < kFadeTime) {
        sprite.setColour(1.0f, 1.0f, 1.0f, ttl / kFadeTime);
    }
    sprite.addTo(world);
}

void Projectile::onCollision(const CollisionResult& result) {
    // Resting and separating contacts, and rockets against shields, are no strikes.
    if (!result.impulseApplied) {
        return;
    }
    const Ref<Entity> other = world().find(result.otherId);
    if (other) {
        if (RigidBody* otherBody = other->body(); otherBody && !result.contacts.empty()) {
            const Vector2& n = result.contacts.front().normal;
            otherBody->applyImpulse(Vector3(-impulseValue * n.x, -impulseValue * n.y, 0.0f));
        }
        const Shape* otherShape = other->shape();
        const bool isShot = otherShape && otherShape->projectile;
        if (!isShot && other->team() == hurts) {
            const bool raiderStanding = isStandingRaider(*other);
            other->damage(damageValue);
            world().addShake(kHitShake);
            if (isRaider(*other)) {
                creditShooter(raiderStanding && !isStandingRaider(*other));
            }
        }
    }
    if (bounces > 0) {
        --bounces;
    } else {
        expire();
    }
}

void Projectile::creditShooter(bool destroyedRaider) {
    // A player's ship that has left the registry is out of its run: its last
    // shots still in flight are not counted.
    RunTally* tally = runTallyOf(world().find(shooter).get());
    if (!tally) {
        return;
    }
    if (!hitCounted_) {
        hitCounted_ = true;
        ++tally->shotsHit;
    }
    if (destroyedRaider) {
        ++tally->raiders;
    }
}

void Projectile::expire() {
    // A shot that ends twice in one step (its last strike and its ttl) still
    // bursts once.
    if (expired_) {
        return;
    }
    expired_ = true;
    if (explodes == 1) {
        spawnExplosion(world(), rigidBody);
    }
    world().remove(Ref<Entity>(this));
}
