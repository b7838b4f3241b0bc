#pragma once
// stepPhysics: the physics of one fixed step over every entity of the registry,
// its collision passes working in `pass` (see CollisionPass.h).
//
// In this order: the attractor pulls every body; a collision pass with
// restitution 0.7 (its impulses come from the previous step's velocities);
// every body's velocity integration; a collision pass with restitution 0
// (it sees the new velocities at unchanged positions, and its impulses wait
// for the next step); every body's position integration. The play state runs
// its controllers before and the registry's updateAll after, in which
// entities copy their bodies into their shapes.

class EntityRegistry;
struct CollisionPass;
struct PointAttractor;

void stepPhysics(const EntityRegistry& registry, CollisionPass& pass,
                 const PointAttractor& attractor, float dt);
