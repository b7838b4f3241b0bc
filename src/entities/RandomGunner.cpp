#include "entities/RandomGunner.h"

#include "entities/RandomBetween.h"

void RandomGunner::shoot(float dt) {
    // About one step in ten the enemy wants to fire, with either shot alike.
    if (randomBetween(0, 10) < 1) {
        bigShot = randomBetween(0, 1) < 0.5 ? 0 : 1;
        trigger = true;
    } else {
        trigger = false;
    }
    handleWeapon(dt, "Enemy Normal Shot", "Enemy Big Shot");
}
