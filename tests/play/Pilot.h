#pragma once
// A simple scripted pilot for the first player's ship, for the balance check
// and the pictures: it aims at the nearest raider and holds the fire button,
// keeps clear of the black hole, of close raiders and of the walls, and
// fetches health when hurt. It drives the keyboard-and-mouse controller's
// inputs directly, as held keys and a mouse point would.

#include "entities/HealthItem.h"
#include "entities/PlayerShip.h"
#include "kit/Ref.h"

#include <map>
#include <set>

struct PilotFigures {
    int kills = 0;
    int deaths = 0;
    int pickups = 0;
    float firstDeath = -1.0f;  // seconds of play; -1: never died
    float lowestHealth = 1.0f; // fraction of full hit points
    float lowestEarly = 1.0f;  // the same, over the first minute
    int lateDeaths = 0;        // deaths once the interval is at its shortest
};

class Pilot {
public:
    explicit Pilot(PilotFigures& figures) : figures_(figures) {}

    // Looks at the world before a step and sets the controller's inputs.
    void fly(PlayerShip& ship);
    // Counts what the step changed: raiders gone are kills (they leave the
    // world only by dying), health items gone before their time are pickups.
    void account();

private:
    PilotFigures& figures_;
    std::set<EntityId> enemies_;
    std::map<EntityId, Ref<HealthItem>> items_;
};

// A fresh first-player ship where the game puts one, steered by the keyboard
// and mouse and aimed at by the raiders, as the play state's own.
Ref<PlayerShip> respawnPlayer();
