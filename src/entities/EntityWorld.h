#pragma once
// EntityWorld: what an entity may ask of the world it lives in, declared here
// with the entities and implemented above them by the game's world.
//
// The world hands itself to every entity it takes in (the registry's add does
// it, and a creator that needs the world before that, such as a weapon whose
// shot raises the camera shake as it is configured, hands it on first). The
// world outlives every entity it holds; an entity never owns it.

#include "entities/Entity.h"
#include "kit/Ref.h"

class FontResource;
class StepEffects;

class EntityWorld {
public:
    // Queued: the entity joins at the next flush, and is handed this world.
    virtual void add(Ref<Entity> entity) = 0;
    // Queued by id; the reference passed in is released on return.
    virtual void remove(Ref<Entity> entity) = 0;
    // The live entity stored under id, or an empty reference.
    virtual Ref<Entity> find(EntityId id) const = 0;
    // Raises the camera shake to the scaled strength unless it is already larger.
    virtual void addShake(float strength) = 0;
    // The head-up font the ships' status labels draw with; empty until the
    // play state has loaded it.
    virtual const Ref<FontResource>& headUpFont() const = 0;
    // The way out of a step for what it causes beyond the world's state:
    // sounds and console trace lines go here, never to the sound system or
    // the console themselves.
    virtual StepEffects& effects() = 0;

protected:
    ~EntityWorld() = default;
};
