// PlayState's restart: a new game without leaving the running one.
//
// The arena and the black hole are the registry's for the whole process, so
// they stay in it and keep their counts; everything else (ships, shots,
// items, particle effects) leaves it at once. What the play state's entering
// sets up for a game is then done again, in the same order where it matters:
// the shake and the waves at rest, the first player's new ship at the start
// as the enemies' target, a second player who had joined back in a new ship,
// and the menu shown with its music, so that the pause key begins the game.

#include "entities/Arena.h"
#include "entities/BlackHole.h"
#include "world/CameraShake.h"
#include "world/EnemyWaves.h"
#include "world/EntityRegistry.h"
#include "world/HudObjects.h"
#include "world/JoystickController.h"
#include "world/KeyboardMouseController.h"
#include "world/PlayState.h"
#include "world/PlayerStart.h"

#include <vector>

namespace {

void emptyAllButArenaAndBlackHole() {
    // Queued additions join first, so that none of them outlives the game.
    entityRegistry.flush();
    std::vector<Ref<Entity>> leaving;
    for (const auto& [id, entity] : entityRegistry) {
        if (id != arena.id && id != blackHole.id) {
            leaving.push_back(entity);
        }
    }
    for (Ref<Entity>& entity : leaving) {
        entityRegistry.remove(std::move(entity));
    }
    entityRegistry.flush();
}

} // namespace

void PlayState::restart() {
    const bool secondJoined = static_cast<bool>(player2_);
    emptyAllButArenaAndBlackHole();

    // The menu up at once, as on entering; its music from the beginning, as
    // the pause key starts it.
    menuShown_ = false;
    toggleMenu();
    menuFade_ = 1.0f;
    winPicture.setTexture(nullptr);
    winPicture.setSize(0.0f, 0.0f);

    resetShake();
    resetWaves();
    resetWaveTimers();

    player1_ = new PlayerShip;
    keyboardMouseController.ship = player1_;
    targetShip = player1_;
    player1_->configure("Player1");
    player1_->place(kPlayerStart, kPlayerStartMotion);
    entityRegistry.add(player1_);

    player2_ = nullptr;
    joystickController.ship = nullptr;
    if (secondJoined) {
        togglePlayer2();
    }
    entityRegistry.flush();
    runTracker_.begin();
}
