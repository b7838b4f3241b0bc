// PlayState's restart: a new game without leaving the running one.
//
// The arena and the black hole are the registry's for the whole process, so
// they stay in it and keep their counts; everything else (ships, shots,
// items, particle effects) leaves it at once. The game then begins as the
// play state's entering begins one (beginGame: a new recording, the shake
// and the waves at rest, the first player's new ship, a new floor and the
// black hole from the start of its wobble), so a restarted game plays like a
// first one from the same seed. A second player who had joined is back in
// a new ship, as if the key had been pressed at once (and recorded so); the
// menu is shown with its music, so that the pause key begins the game.

#include "display/HudObjects.h"
#include "entities/Arena.h"
#include "entities/BlackHole.h"
#include "world/EntityRegistry.h"
#include "world/JoystickController.h"
#include "world/KeyboardMouseController.h"
#include "world/PlayState.h"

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
    restartGame(nullptr);
}

void PlayState::restartFrom(GameStart start) {
    restartGame(&start);
}

void PlayState::keepOnlySecondPlayer() {
    if (!player2_) {
        return;
    }
    if (player1_) {
        entityRegistry.remove(player1_);
    }
    player1_ = player2_;
    player2_ = nullptr;
    keyboardMouseController.ship = player1_;
    joystickController.ship = nullptr;
    targetShip = player1_;
}

void PlayState::restartGame(const GameStart* from) {
    const bool secondJoined = static_cast<bool>(player2_) && from == nullptr;
    emptyAllButArenaAndBlackHole();

    // The menu up at once, as on entering; its music from the beginning, as
    // the pause key starts it.
    menuShown_ = false;
    toggleMenu();
    menuFade_ = 1.0f;
    winPicture.setTexture(nullptr);
    winPicture.setSize(0.0f, 0.0f);

    beginGame(from);
    entityRegistry.flush();
    // Joined as the key joins: the ship waits in the registry's queue for the
    // first step, so that the recording's toggle in its first frame plays
    // back the same.
    if (secondJoined) {
        togglePlayer2();
    }
    runTracker_.begin();
}
