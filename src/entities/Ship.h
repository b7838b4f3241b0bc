#pragma once
// Ship: what player and enemy ships share. A rigid body with a circle of
// radius 0.5, two stacked sprites (the hull turns with the body, the turret
// toward aimAngle), hit points and a team, one weapon with two kinds of shot,
// and the death sequence.
//
// Ships have no engine: controllers push a player's body, and an enemy drifts
// with the motion the spawner gives it. The weapon state is plain data that
// the controllers write (aimAngle, trigger, bigShot) and the weapon handling
// reads. Angles are radians; the direction of an angle a is (-sin a, cos a).
//
// Three added slots: aim and shoot run in update (both do nothing here),
// onDeath when damage leaves the ship at or below 0 hit points (plays the
// death sound; player and enemy ships also leave the registry).

#include "display/Sprite.h"
#include "entities/Entity.h"
#include "physics/CircleShape.h"
#include "physics/RigidBody.h"
#include "resources/OrbTexture.h"

#include <cstdint>
#include <string>

class Ship : public Entity {
public:
    void update(float dt) override;
    void render(DisplayList& world, DisplayList& overlay) override;
    void configure(const std::string& section) override;
    // Both sprites' skins and sizes, the circle and the death sound.
    void dress(const std::string& section) override;
    // The body, the weapon, hit points and team.
    void saveState(StateWriter& out) const override;
    void restoreState(StateReader& in) override;
    // Takes amount hit points (a negative amount heals, never past the
    // configured hit points). Every call that leaves the ship at or below 0
    // runs the death sequence, so two killing hits in one step run it twice.
    void damage(float amount) override;
    std::int32_t team() const override { return team_; }
    RigidBody* body() override { return &rigidBody; }
    Shape* shape() override { return &circle; }

    virtual void aim(float dt);
    virtual void shoot(float dt);
    virtual void onDeath();

    void place(const Vector3& posAngle, const Vector3& velocity) { placeBody(posAngle, velocity); }
    void setSkins(const Ref<OrbTexture>& top, const Ref<OrbTexture>& middle);

    // Launches one projectile of the shot section from the aim direction
    // (rockets from 10 radians to either side, alternating) and queues it in
    // the registry. Returns the seconds until the next shot: 1 / rate, which
    // is infinite for a rate of 0, so such a shot fires once per configure.
    float fire(const std::string& section);

    RigidBody rigidBody;
    Sprite topSprite;    // turret, turned to aimAngle
    Sprite middleSprite; // hull, turned with the body
    CircleShape circle;

    std::int32_t shotCount = 0; // projectiles fired; its parity picks a rocket's side
    float cooldown = 0.0f;      // seconds until the weapon may fire; below 0 while held
    float hitPoints = 0.0f;
    float hitPointCap = 0.0f; // configured hit points + 1
    float aimAngle = 0.0f;    // radians: turret and firing direction
    std::int32_t bigShot = 0; // 0: the normal shot, otherwise the big shot
    bool trigger = false;     // fire request
    std::string deathSound;   // played at volume 1 by onDeath

protected:
    // One step of the weapon: count the cooldown down, fire while the trigger
    // is held and the cooldown has run out (adding the period to a cooldown
    // that may be below 0, so a held trigger keeps the exact rate whatever
    // the step), and clear a negative remainder once the trigger is released.
    void handleWeapon(float dt, const std::string& normalSection, const std::string& bigSection);

private:
    std::int32_t team_ = 0;
};

// The ship every TargetAimer aims at: the first player's ship, set by the
// play state. It keeps its reference after that ship has died; while it is
// empty, enemies keep their aim.
extern Ref<Ship> targetShip;
