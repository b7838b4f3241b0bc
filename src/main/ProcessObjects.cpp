// The process-wide objects, constructed before main in this order and
// destroyed after it in reverse. C++ orders static construction only within
// one translation unit, so they are all defined here, and nowhere else.
// Each is declared extern in the header of its class; the folders below this
// one use them, and the layers' libraries leave them to this file
// (lint.process_objects holds the list to this order).

#include "WindowManager.h"
#include "app/EventSource.h"
#include "app/StateMachine.h"
#include "app/SystemSettings.h"
#include "audio/SoundSystem.h"
#include "config/IniDocument.h"
#include "display/Display.h"
#include "entities/Arena.h"
#include "entities/BlackHole.h"
#include "entities/Ship.h"
#include "kit/GameFolder.h"
#include "physics/WorldBody.h"
#include "player/PlayerSettings.h"
#include "player/SettingsScreen.h"
#include "resources/FileSystem.h"
#include "resources/FontManager.h"
#include "resources/TextureManager.h"
#include "world/JoystickController.h"
#include "world/KeyboardMouseController.h"
#include "world/PlayState.h"

// 0. gameFolder: chooses the working directory every file below is read from.
GameFolder gameFolder;

// Plain values, constant-initialised and so ready before any of the objects
// below is built: systemSettings (zero until start-up reads sysconfig.ini),
// nextEntityId (100: the arena gets it, then the black hole 101), worldBody
// (the immovable body of the entities that have none) and targetShip (the ship
// the enemies aim at; empty until the play state starts).
SystemSettings systemSettings;
EntityId nextEntityId = 100;
RigidBody worldBody;
Ref<Ship> targetShip;

// 1. gameSettings: the game content, from config.ini in the working directory.
IniDocument gameSettings("config.ini");

// 2. arena (id 100) and blackHole (id 101): the two entities that live for the whole run.
Arena arena;
BlackHole blackHole;

// 3. hudFont, hudLabel, guiOverlay, menuPicture, winPicture: the head-up font, text and screen
// pictures.
#include "display/HudObjects.h"
Ref<FontResource> hudFont;
TextLabel hudLabel;
Sprite guiOverlay;
Sprite menuPicture;
Sprite winPicture;

// 4. keyboardMouseController, joystickController: the two ship controllers.
KeyboardMouseController keyboardMouseController;
JoystickController joystickController;

// 5. eventSource: translates window-system events.
EventSource eventSource;

// 6. windowManager: uninitialised until start-up creates the window.
WindowManager windowManager;

// 7. fileSystem: the data sources.
FileSystem fileSystem;

// 8. display: the two display lists.
Display display;

// 9. textureManager, fontManager: the resource caches.
TextureManager textureManager;
FontManager fontManager;

// 10. stateMachine.
StateMachine stateMachine;

// 11. playState.
PlayState playState;

// 12. entityRegistry.
#include "world/EntityRegistry.h"
EntityRegistry entityRegistry;
// and beside it collisionPass, the collision pass's working arrays.
#include "world/CollisionPass.h"
CollisionPass collisionPass;
// and gameWorld, the one object that reaches everything deciding the next
// step, handed the objects it reaches; it hands itself to the registry.
#include "world/GameWorld.h"
GameWorld gameWorld(entityRegistry, collisionPass, playState, keyboardMouseController,
                    joystickController);

// 13. particleSettings: the particle effects, from particle.ini in the working directory.
IniDocument particleSettings("particle.ini");

// 14. playerSettings: the game's sysconfig.ini and the player's changes, filled by start-up.
PlayerSettings playerSettings;

// 15. settingsScreen: the settings page over the menu.
SettingsScreen settingsScreen;

// 16. replaysScreen: the replays over the menu.
#include "world/ReplaysScreen.h"
ReplaysScreen replaysScreen;

// 17. soundSystem: silent until the play state opens the device. Nothing above
// plays a sound while it is built or destroyed, so it comes last, and at exit
// the device closes first.
SoundSystem soundSystem;
