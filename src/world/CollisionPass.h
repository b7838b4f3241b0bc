#pragma once
// runCollisionPass: tests every pair of registered entities that have shapes,
// pushes touching bodies apart and tells both entities.
//
// Each unordered pair is tested once, the lower id first: its shape's collide
// takes the other's shape, so normals point from the higher id toward the
// lower. The lower id is told first; the other is told with the result
// flipped. Two projectile shapes are never tested against each other. An
// entity without a body collides as the immovable worldBody; one without a
// shape never collides. Handlers may queue registry changes but must not
// flush or clear the registry.
//
// All pairs share one result whose contacts array keeps its storage from pass
// to pass; once it has grown a pass allocates nothing per pair.

void runCollisionPass(float restitution, float dt);
