#pragma once
// Small entities for the world tests: a movable puck, bodiless obstacles, and
// a log of every collision notice in the order the pass gave them.

#include "entities/Entity.h"
#include "physics/CircleShape.h"
#include "physics/CollisionResult.h"
#include "physics/RigidBody.h"
#include "support/ArenaWalls.h"
#include "support/CircleBody.h"
#include "world/EntityRegistry.h"

#include <functional>
#include <vector>

struct Notice {
    EntityId self;
    EntityId other;
    bool impulseApplied;
    std::vector<Contact> contacts;
};

inline std::vector<Notice> noticeLog;

// Records its notices, then runs an optional reaction.
class Listener : public Entity {
public:
    void onCollision(const CollisionResult& result) override {
        noticeLog.push_back(
            Notice{result.selfId, result.otherId, result.impulseApplied, result.contacts});
        if (onTouch) {
            onTouch(result);
        }
    }
    int noticesFor(EntityId self) const {
        int count = 0;
        for (const Notice& notice : noticeLog) {
            count += notice.self == self ? 1 : 0;
        }
        return count;
    }
    std::function<void(const CollisionResult&)> onTouch;
};

// A ship-like circle body that logs its notices and counts its updates.
using Puck = CircleBodyOf<Listener>;

// A circle without a body, like the black hole.
class Post : public Listener {
public:
    Post(Vector2 position, float radius) {
        circle.position = position;
        circle.radius = radius;
    }
    Shape* shape() override { return &circle; }
    CircleShape circle;
};

// The arena's four walls, without a body.
class Walls : public Listener {
public:
    Shape* shape() override { return &walls.compound; }
    ArenaWalls walls;
};

// Adds a new entity to the global registry and flushes it in.
template <class T, class... Args> Ref<T> enlist(Args&&... args) {
    Ref<T> entity(new T(std::forward<Args>(args)...));
    entityRegistry.add(entity);
    entityRegistry.flush();
    return entity;
}
