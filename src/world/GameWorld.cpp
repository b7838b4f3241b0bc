/*
 * Passes the entities' calls on to the registry, the shake and the HUD font, and finishes a
 * frame's effects. The constructor hands this object to the registry and the destructor withdraws
 * it, so the registry has to outlive it. playEffects first settles the effects a restore undid,
 * then plays those the steps left, then has the play state handle confirmed run ends.
 */
#include "world/GameWorld.h"

#include "display/HudObjects.h"
#include "entities/ParticleEmitter.h"

GameWorld::GameWorld(EntityRegistry& registry, CollisionPass& collisions, PlayState& play,
                     KeyboardMouseController& keyboardMouse, JoystickController& joystick)
    : registry_(registry), collisions_(collisions), play_(play), keyboardMouse_(keyboardMouse),
      joystick_(joystick) {
    registry_.setWorld(this);
    constexpr std::size_t kUndoneEffects = 64; // a frame's explosions and more
    undoneEffects_.reserve(kUndoneEffects);
}

GameWorld::~GameWorld() {
    registry_.setWorld(nullptr);
}

void GameWorld::add(Ref<Entity> entity) {
    registry_.add(std::move(entity));
}

void GameWorld::remove(Ref<Entity> entity) {
    registry_.remove(std::move(entity));
}

Ref<Entity> GameWorld::find(EntityId id) const {
    return registry_.find(id);
}

// The :: in the body picks the free function; a plain addShake would find this member and call
// itself without end.
void GameWorld::addShake(float strength) {
    ::addShake(strength);
}

const Ref<FontResource>& GameWorld::headUpFont() const {
    return hudFont;
}

namespace {

ParticleEmitter* emitterIn(const Ref<Entity>& entity) {
    return dynamic_cast<ParticleEmitter*>(entity.get());
}

bool samePlace(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

void GameWorld::playEffects() {
    for (const Ref<Entity>& entity : undoneEffects_) {
        // The cast is unchecked, so undoneEffects_ may hold nothing but ParticleEmitters.
        const ParticleEmitter& undone = static_cast<const ParticleEmitter&>(*entity);
        Ref<Entity> again = registry_.find(undone.id);
        // An effect added since the last flush is not in the table yet, only in the queue.
        if (!again) {
            for (const Ref<Entity>& queued : registry_.pendingAdditions()) {
                if (queued->id == undone.id) {
                    again = queued;
                }
            }
        }
        // Made again by the same step: the same draws gave it the same
        // particles, which the undone one has moved on since. Same count,
        // so the copy reuses the storage.
        ParticleEmitter* made = emitterIn(again);
        if (made && made != &undone && made->section() == undone.section() &&
            samePlace(made->origin, undone.origin) &&
            made->particles.size() == undone.particles.size()) {
            made->particles = undone.particles;
        }
    }
    // Releases the undone effects but keeps the vector's storage for the next restore.
    undoneEffects_.clear();
    effects_.play();
    play_.handConfirmedRunEnds();
}
