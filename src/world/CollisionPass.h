#pragma once
// runCollisionPass: finds every touching pair of registered entities that
// have shapes, pushes touching bodies apart and tells both entities.
//
// Each unordered pair is tested once, the lower id first: its shape's collide
// takes the other's shape, so normals point from the higher id toward the
// lower. The lower id is told first; the other is told with the result
// flipped. Pairs come in ascending order of the lower id, then of the higher.
// Two projectile shapes are never tested against each other. An entity
// without a body collides as the immovable worldBody; one without a shape
// never collides.
//
// A broad phase over the shapes' boxes skips pairs that cannot touch; what
// the pass does is exactly what testing every pair in that order does. The
// boxes are taken when the pass starts, so handlers may push bodies and queue
// registry changes but must not move or resize shapes (shapes follow their
// bodies in the entities' update), nor flush or clear the registry.
//
// All arrays keep their storage from pass to pass: once they have grown to
// the number of entities, a pass allocates nothing.

void runCollisionPass(float restitution, float dt);
