// Ship's weapon: firing one shot and the trigger-and-cooldown handling that
// player and enemy ships share.

#include "config/IniDocument.h"
#include "entities/EntityWorld.h"
#include "entities/Projectile.h"
#include "entities/Ship.h"
#include "kit/DeterministicMath.h"

namespace {

// Rockets leave 10 radians (not degrees) to either side of the aim.
constexpr float kRocketSpread = 10.0f;
constexpr float kRocketSpeedFactor = 3.0f;
// Launch distance from the ship's centre per (size + 1.01): a straight shot
// starts just outside the ship's circle, a rocket slightly inside it.
constexpr float kShotOffset = 0.5f;
constexpr float kRocketOffset = 0.45f;
constexpr float kOffsetPad = 1.01f;

Vector2 direction(float angle) {
    return Vector2(-deterministic::sin(angle), deterministic::cos(angle));
}

} // namespace

float Ship::fire(const std::string& section) {
    Ref<Projectile> shot(new Projectile);
    const float speed = gameSettings.getFloat(section, "velocity");
    const float size = gameSettings.getFloat(section, "size");
    // A rate of 0 gives an infinite period: that shot fires once.
    const float period = 1.0f / gameSettings.getFloat(section, "rate");
    const int rocket = gameSettings.getInt(section, "rocket");
    const Vector2 aimDirection = direction(aimAngle);
    const Vector2 sideDirections[2] = {direction(aimAngle - kRocketSpread),
                                       direction(aimAngle + kRocketSpread)};
    shot->enterWorld(world()); // its shake is raised as it is configured
    shot->configure(section);

    const Vector2 centre = rigidBody.position;
    if (rocket == 1) {
        const int side = shotCount % 2 == 0 ? 0 : 1;
        const Vector2 dir = sideDirections[side];
        const Vector2 at = centre + dir * (kRocketOffset * (size + kOffsetPad));
        const Vector2 velocity = dir * (kRocketSpeedFactor * speed);
        shot->place(Vector3(at.x, at.y, rigidBody.angle), Vector3(velocity.x, velocity.y, 0.0f));
        shot->setRocketSide(side);
    } else {
        const Vector2 at = centre + aimDirection * (kShotOffset * (size + kOffsetPad));
        const Vector2 velocity = aimDirection * speed;
        shot->place(Vector3(at.x, at.y, rigidBody.angle), Vector3(velocity.x, velocity.y, 0.0f));
    }
    shot->shooter = id;
    world().add(shot);
    ++shotCount;
    return period;
}

void Ship::handleWeapon(float dt, const std::string& normalSection, const std::string& bigSection) {
    if (cooldown > 0.0f) {
        cooldown -= dt;
    }
    if (trigger) {
        if (cooldown <= 0.0f) {
            cooldown += fire(bigShot != 0 ? bigSection : normalSection);
        }
        return;
    }
    // Released: a negative remainder would let the next first shot come early.
    if (cooldown < 0.0f) {
        cooldown = 0.0f;
    }
}
