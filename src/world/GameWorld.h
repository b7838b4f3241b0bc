#pragma once
// GameWorld: the game's world as one object. Everything that decides the next
// fixed step can be reached from here, so that it can be hashed, saved or
// compared; and it is the EntityWorld the entities are handed.
//
// Belongs, and `walk` visits it in this order: the generator's state; the
// waves' timers, count and interval; the camera shake; whether the menu holds
// the steps; each controller's ship and the inputs a step reads (keyboard and
// mouse, then joystick: the aim target, the movement direction and the
// heading); the players' ship ids; then every entity of the registry in
// ascending id order.
// Does not belong: textures, fonts, sounds, display lists and cameras, the
// menu's fade and the frame-rate text (drawing only), the collision pass's
// working arrays (rebuilt by every pass), the settings documents (read at
// start and never changed), the frame clock (the steps it grants and their
// length are the simulation's input, as a replay records them) and the
// controllers' raw stick and aim vector (the direction and heading made from
// them, and the aim remade from the target every step, are what acts).
//
// It owns the effects of the steps (StepEffects: what leaves a step beyond
// the state, played by the frame) and nothing else: the registry, the collision pass, the play
// state and the controllers are process-wide objects handed to it where they are defined, and it
// hands itself to the registry, which hands it to every entity.

#include "entities/EntityWorld.h"
#include "entities/StepEffects.h"
#include "kit/Random.h"
#include "kit/Vector2.h"
#include "world/CameraShake.h"
#include "world/EnemyWaves.h"
#include "world/EntityRegistry.h"
#include "world/JoystickController.h"
#include "world/KeyboardMouseController.h"
#include "world/PlayState.h"
#include "world/WorldSnapshot.h"

#include <cstdint>
#include <vector>

struct CollisionPass;

class StateWriter;

class GameWorld final : public EntityWorld {
public:
    GameWorld(EntityRegistry& registry, CollisionPass& collisions, PlayState& play,
              KeyboardMouseController& keyboardMouse, JoystickController& joystick);
    ~GameWorld();
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    EntityRegistry& registry() const { return registry_; }
    CollisionPass& collisions() const { return collisions_; }

    void add(Ref<Entity> entity) override;
    void remove(Ref<Entity> entity) override;
    Ref<Entity> find(EntityId id) const override;
    void addShake(float strength) override;
    const Ref<FontResource>& headUpFont() const override;
    StepEffects& effects() override { return effects_; }

    // The frame, after its steps: plays their effects (see StepEffects.h).
    // A particle effect that a restore undid and the steps run again made
    // anew, with the same id from the same place, takes over the undone
    // one's particles as they were last drawn, so that it does not start
    // over on screen; the undone effects that did not come back are gone.
    void playEffects();

    // Calls walker.value(name, v) for every value that belongs, v a float,
    // std::int32_t, std::uint32_t or Vector2, then walker.entity(e) for
    // every entity, always in the order of the banner.
    template <class Walker> void walk(Walker& walker) const;

    // Everything that decides the next step into `snapshot` (see
    // WorldSnapshot.h), its storage reused. Between steps, or between the
    // steps of one frame: the registry's queues are saved with it.
    void save(WorldSnapshot& snapshot) const;
    // Puts the world back as it was saved. Entities are matched by id and
    // kind: kept and overwritten, made again with their old id (dressed from
    // their section's settings, loading no file the game has not loaded), or
    // let go; the players, the controllers and the enemies' aim are linked
    // to the restored ships. Particle effects made before the save stay,
    // later ones go (held until the frame's playEffects, see there). The
    // effects of the undone steps are undone (StepEffects::undo). What the
    // next frame draws follows from the restored state. False, with one console line and the world
    // untouched, for bytes that are not a saved world.
    bool restore(const WorldSnapshot& snapshot);

private:
    static std::int32_t shipId(const Ref<PlayerShip>& ship) { return ship ? ship->id : -1; }
    // The names of one controller's values: literals, so that a walk
    // allocates nothing.
    struct ControllerNames {
        const char* ship;
        const char* target;
        const char* direction;
        const char* heading;
    };
    template <class Walker>
    static void walkController(Walker& walker, const ControllerNames& names,
                               const ShipController& c);

    // An entity of the restore: where the saved world had it.
    enum class Place : std::uint8_t { Table, Queued, Held };
    struct Restored {
        Ref<Entity> entity;
        Place place;
    };
    void writeRecords(StateWriter& out) const;
    Ref<Entity> restoredEntity(EntityId id) const;

    EntityRegistry& registry_;
    CollisionPass& collisions_;
    PlayState& play_;
    KeyboardMouseController& keyboardMouse_;
    JoystickController& joystick_;

    // The restore's working arrays, kept from restore to restore.
    std::vector<Ref<Entity>> known_;
    std::vector<Restored> restored_;
    // Particle effects of undone steps, until the frame's playEffects.
    std::vector<Ref<Entity>> undoneEffects_;
    StepEffects effects_;
};

extern GameWorld gameWorld;

template <class Walker> void GameWorld::walk(Walker& walker) const {
    walker.value("generator", Random::state());
    const WaveState& waves = waveState();
    walker.value("waves.spawnTimer", waves.spawnTimer);
    walker.value("waves.spawnCount", static_cast<std::int32_t>(waves.spawnCount));
    walker.value("waves.difficultyTimer", waves.difficultyTimer);
    walker.value("waves.spawnInterval", waves.spawnInterval);
    const ShakeState& shake = shakeState();
    walker.value("shake.amount", shake.amount);
    walker.value("shake.offset", shake.offset);
    walker.value("menuShown", static_cast<std::int32_t>(play_.menuShown()));
    walkController(walker,
                   {"keyboardMouse.ship", "keyboardMouse.target", "keyboardMouse.direction",
                    "keyboardMouse.heading"},
                   keyboardMouse_);
    walkController(walker,
                   {"joystick.ship", "joystick.target", "joystick.direction", "joystick.heading"},
                   joystick_);
    walker.value("player1", shipId(play_.player1()));
    walker.value("player2", shipId(play_.player2()));

    for (const auto& entry : registry_) { // ascending ids
        walker.entity(*entry.second);
    }
}

template <class Walker>
void GameWorld::walkController(Walker& walker, const ControllerNames& names,
                               const ShipController& c) {
    walker.value(names.ship, shipId(c.ship));
    walker.value(names.target, c.target);
    walker.value(names.direction, c.direction);
    walker.value(names.heading, c.heading);
}
