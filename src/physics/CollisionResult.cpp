/*
 * Turns a pair's result round in place, so a second flip restores it.
 */
#include "physics/CollisionResult.h"

#include <utility>

void CollisionResult::flip() {
    for (Contact& contact : contacts) {
        contact.normal = -contact.normal;
    }
    std::swap(selfId, otherId);
}
