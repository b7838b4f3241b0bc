#pragma once
// Projectile: one shot in flight, configured from a shot section of
// gameSettings ("Normal Shot", "Big Shot", "Enemy Normal Shot", "Enemy Big
// Shot"). A body under the physics step, a circle of diameter `size` that
// carries the projectile mark (two projectiles never touch each other), and
// a sprite turned along the flight.
//
// On every strike (a contact the resolver answered with an impulse) it
// pushes what it struck, damages it when that entity's team equals `hurts`,
// and uses up a bounce; the strike after the last bounce ends it, as does its
// ttl running below 0. An ending shot whose section sets `explodes` bursts
// into the "Ship Explode" and "Shockwave" effects. Rockets (`rocket` 1) keep
// accelerating along a fixed direction 20 radians off their launch and pass
// through shielded (player) bodies.
//
// A section whose mass is 0 or missing keeps the body's mass of 1: a body of
// mass 0 would be immovable and could never bounce off a wall.

#include "display/Sprite.h"
#include "entities/Entity.h"
#include "physics/CircleShape.h"
#include "physics/RigidBody.h"

#include <cstdint>
#include <string>

class Projectile : public Entity {
public:
    void update(float dt) override;
    void render(DisplayList& world, DisplayList& overlay) override;
    void onCollision(const CollisionResult& result) override;
    void configure(const std::string& section) override;
    // The sprite's size and texture, the circle's mark and the sound's name.
    void dress(const std::string& section) override;
    EntityKind kind() const override { return EntityKind::Projectile; }
    // The body, the circle's radius and every value of the flight; the
    // sprite's angle is the flight's, remade from the velocity.
    void saveState(StateWriter& out) const override;
    void restoreState(StateReader& in) override;
    RigidBody* body() override { return &rigidBody; }
    Shape* shape() override { return &circle; }

    // 0 or 1: which way a rocket curves.
    virtual void setRocketSide(int side);

    // As every body-owning entity places, then turns the sprite (and fixes a
    // rocket's reference angle) along the launch velocity.
    void place(const Vector3& posAngle, const Vector3& velocity);
    // Ends the shot: the explosion if it explodes, then out of the registry.
    // Only the first call does anything.
    void expire();

    RigidBody rigidBody;
    Sprite sprite;
    CircleShape circle; // radius size / 2

    std::int32_t rocket = 0;   // 1: a rocket
    float damageValue = 0.0f;  // hit points taken from a ship of team `hurts`
    float impulseValue = 0.0f; // push given to what it strikes
    float displayAngle = 0.0f; // radians: the sprite's angle along the flight
    std::int32_t bounces = 0;  // strikes it still survives
    float ttl = 0.0f;          // seconds left
    std::int32_t rotates = 0;  // 1: the sprite spins with the position instead
    std::int32_t hurts = 0;    // team number of the ships it damages
    std::int32_t explodes = 0; // 1: ends with the two explosion effects
    float thrust = 0.0f;       // a rocket's thrust, growing by 0.5 per step
    float launchAngle = 0.0f;  // radians: fixed reference of a rocket's curve
    int rocketSide = 0;        // 0 or 1
    std::string sound;         // played when configured
    float volume = 0.0f;
    EntityId shooter = 0; // the ship that fired it, credited with its hits

private:
    // Counts a damaging strike on a raider for the player's ship that fired
    // the shot, if any: a hit the first time, and a raider when it destroyed
    // one.
    void creditShooter(bool destroyedRaider);

    bool expired_ = false;
    bool hitCounted_ = false; // its shooter has been credited with a hit
};
