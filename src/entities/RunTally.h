#pragma once
// RunTally: what a player's ship has done since it was made, for the run's
// results. The ship, its shots and the items it meets only add to it; nothing
// in the game reads it back, so keeping it cannot change a step. Shots fired
// are the ship's own shotCount.

#include <cstdint>

class Entity;

struct RunTally {
    float seconds = 0.0f;      // game seconds in play (slow motion counts slowly)
    std::int32_t shotsHit = 0; // shots that damaged a raider, each shot once
    std::int32_t raiders = 0;  // enemy ships its shots destroyed
    float damageTaken = 0.0f;  // hit points lost to hits
    std::int32_t pickups = 0;  // items it picked up
};

// The tally of `entity` when it is a player's ship, otherwise none.
RunTally* runTallyOf(Entity* entity);

// An enemy ship: what a player's shot is credited with hitting.
bool isRaider(const Entity& entity);
// An enemy ship with hit points left: a strike that leaves it at 0 or below
// destroyed it.
bool isStandingRaider(const Entity& entity);
