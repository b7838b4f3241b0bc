/*
 * Checks what an entity receives at construction and what placing it changes: an id from the
 * shared counter, the defaults of an empty subclass, and a body and shape that both take one
 * position and one velocity. No registry or physics step takes part here.
 */
#include "entities/Entity.h"
#include "support/CircleBody.h"

#include <gtest/gtest.h>

namespace {

class Bare : public Entity {};

// An entity that owns a body and a shape and places them the shared way.
using Mover = CircleBody;

} // namespace

TEST(Entity, EveryConstructionTakesTheNextIdForGood) {
    const EntityId first = nextEntityId;
    EXPECT_GE(first, 100) << "the counter starts at 100";
    Ref<Entity> a(new Bare);
    Ref<Entity> b(new Mover);
    // Letting go of the first entity must not free its id: with first at 100, b holds 101 and c
    // gets 102.
    a.reset();
    Ref<Entity> c(new Bare);
    EXPECT_EQ(b->id, first + 1);
    EXPECT_EQ(c->id, first + 2) << "ids are never given twice";
    EXPECT_EQ(nextEntityId, first + 3);
}

TEST(Entity, DefaultsAreNobodysTeamWithoutBodyOrShape) {
    Ref<Entity> bare(new Bare);
    EXPECT_EQ(bare->team(), -1);
    EXPECT_EQ(bare->body(), nullptr);
    EXPECT_EQ(bare->shape(), nullptr);
}

TEST(Entity, PlaceSetsTheBodyAndTheShapeFollows) {
    Ref<Mover> mover(new Mover);
    mover->place(Vector3(1.5f, -2.0f, 0.3f), Vector3(4.0f, 5.0f, -1.0f));
    EXPECT_EQ(mover->motion.position, Vector2(1.5f, -2.0f));
    EXPECT_EQ(mover->motion.angle, 0.3f);
    EXPECT_EQ(mover->motion.velocity, Vector2(4.0f, 5.0f));
    EXPECT_EQ(mover->motion.angularVelocity, -1.0f);
    EXPECT_EQ(mover->circle.position, Vector2(1.5f, -2.0f));
    EXPECT_EQ(mover->circle.velocity, Vector2(4.0f, 5.0f));
    EXPECT_EQ(mover->motion.mass, 1.0f) << "place leaves the rest of the body alone";
}
