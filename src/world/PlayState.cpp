#include "world/PlayState.h"

#include "app/KeyboardEvent.h"
#include "app/StateMachine.h"
#include "app/SystemSettings.h"
#include "kit/RenderDevice.h"
#include "resources/Screenshot.h"

void PlayState::handleEvent(const InputEvent& event) {
    if (event.isKeyboard()) {
        const std::int32_t code = static_cast<const KeyboardEvent&>(event).keyCode();
        const KeyBindings& keys = systemSettings.keys;
        // The first binding that matches takes the key: with pause and quit on
        // one key, the key pauses and never quits.
        if (code == keys.pause) {
            // The menu toggle comes with the game world.
        } else if (code == keys.quit) {
            stateMachine.requestStop(); // on press and on release alike
        } else if (code == keys.screenshot) {
            saveScreenshot();
        }
    } else if (event.isQuit()) {
        stateMachine.requestStop();
    }
}

void PlayState::render() {
    RenderDevice* device = RenderDevice::current();
    if (!device) {
        return;
    }
    device->beginFrame();
    device->clear();
    device->endFrame();
}

void PlayState::update(float) {}

void PlayState::draw(float) {
    requestRedraw();
    setRedrawAlways(true);
}

void PlayState::enter() {}

void PlayState::leave() {}
