#pragma once
// A small world for the entity tests: the real registry and physics step
// with no pull (the attractor's strength is 0 unless a test sets it), the
// game's generator seeded, shakes counted one to one, and helpers to make
// entities the way the game does (construct, configure, place, add) and to
// find them again in the registry.

#include "app/SystemSettings.h"
#include "entities/Entity.h"
#include "entities/Ship.h"
#include "kit/Random.h"
#include "physics/PointAttractor.h"
#include "world/CameraShake.h"
#include "world/CollisionPass.h"
#include "world/EntityRegistry.h"
#include "world/GameWorld.h"
#include "world/PhysicsStep.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

class EntityScene : public testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    void SetUp() override {
        saved_ = systemSettings;
        systemSettings.shake_scale = 1.0f;
        resetShake();
        entityRegistry.clear();
        targetShip = nullptr;
        Random::seed(1234);
        attractor.strength = 0.0f;
    }

    void TearDown() override {
        entityRegistry.clear();
        targetShip = nullptr;
        systemSettings = saved_;
    }

    // One fixed step as the play state runs it: physics, then update and flush.
    void step(float dt = kStep) {
        stepPhysics(entityRegistry, collisionPass, attractor, dt);
        entityRegistry.updateAll(dt);
    }

    // Constructed, configured, placed and registered (flushed in at once).
    template <class T>
    Ref<T> make(const std::string& section, Vector2 at, Vector2 velocity = {}, float angle = 0) {
        Ref<T> entity(new T);
        entity->enterWorld(gameWorld); // as a weapon hands it its shot
        entity->configure(section);
        entity->place(Vector3(at.x, at.y, angle), Vector3(velocity.x, velocity.y, 0));
        entityRegistry.add(entity);
        entityRegistry.flush();
        return entity;
    }

    // Registered entities of class T, oldest first.
    template <class T> static std::vector<Ref<T>> all() {
        std::vector<Ref<T>> found;
        for (const auto& entry : entityRegistry) {
            if (T* entity = dynamic_cast<T*>(entry.second.get())) {
                found.push_back(Ref<T>(entity));
            }
        }
        std::sort(found.begin(), found.end(),
                  [](const Ref<T>& a, const Ref<T>& b) { return a->id < b->id; });
        return found;
    }

    static bool registered(const Ref<Entity>& entity) {
        return entityRegistry.find(entity->id) == entity;
    }

    PointAttractor attractor;

private:
    SystemSettings saved_;
};

// Captured console lines that start with one of the prefixes, in order.
inline std::vector<std::string> linesStarting(const std::string& output,
                                              const std::vector<std::string>& prefixes) {
    std::vector<std::string> kept;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        for (const std::string& prefix : prefixes) {
            if (line.rfind(prefix, 0) == 0) {
                kept.push_back(line);
                break;
            }
        }
    }
    return kept;
}
