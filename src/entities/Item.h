#pragma once
// Item: a pickup lying in the arena, configured from a section of
// gameSettings. A body (a dropped item's has mass 0: it lies still), a circle
// of diameter `size` and an icon. Every touch by an entity whose team equals
// `affects`, in every collision pass and whether or not the bodies were
// pushed, calls doEffect on that entity.
//
// An item whose section gives it a positive ttl vanishes once the ttl has run
// out; with a ttl of 0 or none it stays until it is used. `uses` counts down
// with every effect while above 1 but ends nothing by itself: each kind of
// item decides in doEffect when it is used up.
//
// Items trace their configuration and every pickup on the console.

#include "display/Sprite.h"
#include "entities/Entity.h"
#include "physics/CircleShape.h"
#include "physics/RigidBody.h"
#include "resources/OrbTexture.h"

#include <cstdint>
#include <string>

class Item : public Entity {
public:
    void update(float dt) override;
    void render(DisplayList& world, DisplayList& overlay) override;
    void onCollision(const CollisionResult& result) override;
    void configure(const std::string& section) override;
    // The icon, its size and the circle's, without the console's trace.
    void dress(const std::string& section) override;
    // The body, the circle's radius, the countdowns and the flags.
    void saveState(StateWriter& out) const override;
    void restoreState(StateReader& in) override;
    RigidBody* body() override { return &rigidBody; }
    Shape* shape() override { return &circle; }

    virtual void doEffect(const Ref<Entity>& target) = 0;
    // Out of the registry at the next flush.
    virtual void removeSelf();

    void place(const Vector3& posAngle, const Vector3& velocity) { placeBody(posAngle, velocity); }
    void setSize(float size);
    void setTexture(const Ref<OrbTexture>& texture);

    RigidBody rigidBody;
    Sprite sprite;
    CircleShape circle; // radius size / 2

    float ttl = 0.0f;         // seconds; counts down every step
    std::int32_t uses = 0;    // counts down on each effect while above 1
    std::int32_t affects = 0; // team number of the entities it acts on

private:
    // setSize and setTexture without their trace lines.
    void sizeTo(float size);
    void dressIcon(const Ref<OrbTexture>& texture);

    bool expires_ = false;  // configured with a positive ttl
    bool pickedUp_ = false; // counted as a player's pickup
};
