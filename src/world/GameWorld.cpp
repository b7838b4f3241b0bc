#include "world/GameWorld.h"

#include "display/HudObjects.h"

GameWorld::GameWorld(EntityRegistry& registry, CollisionPass& collisions, PlayState& play,
                     KeyboardMouseController& keyboardMouse, JoystickController& joystick)
    : registry_(registry), collisions_(collisions), play_(play), keyboardMouse_(keyboardMouse),
      joystick_(joystick) {
    registry_.setWorld(this);
}

GameWorld::~GameWorld() {
    registry_.setWorld(nullptr);
}

void GameWorld::add(Ref<Entity> entity) {
    registry_.add(std::move(entity));
}

void GameWorld::remove(Ref<Entity> entity) {
    registry_.remove(std::move(entity));
}

Ref<Entity> GameWorld::find(EntityId id) const {
    return registry_.find(id);
}

void GameWorld::addShake(float strength) {
    ::addShake(strength);
}

const Ref<FontResource>& GameWorld::headUpFont() const {
    return hudFont;
}
