/*
 * Carries the two controllers' inputs and the shake settings into a FrameInput and back.
 * readFrameControls and applyFrameControls mirror each other through read and apply: slot 0 is the
 * keyboard and mouse, slot 1 the joystick, and a field copied one way is copied back the other
 * way.
 */
#include "world/FrameControls.h"

#include "app/SystemSettings.h"
#include "world/JoystickController.h"
#include "world/KeyboardMouseController.h"

namespace {

ControllerInput read(const ShipController& controller) {
    ControllerInput input;
    input.direction = controller.direction;
    input.aim = controller.target;
    input.heading = controller.heading;
    // Without a ship, trigger and bigShot keep the values a new ControllerInput has.
    if (controller.ship) {
        input.trigger = controller.ship->trigger;
        input.bigShot = controller.ship->bigShot != 0;
    }
    return input;
}

void apply(ShipController& controller, const ControllerInput& input) {
    controller.direction = input.direction;
    controller.target = input.aim;
    controller.heading = input.heading;
    if (controller.ship) {
        controller.ship->trigger = input.trigger;
        // A ship's nonzero bigShot is read as true, so it comes back as 1.
        controller.ship->bigShot = input.bigShot ? 1 : 0;
    }
}

} // namespace

FrameInput readFrameControls() {
    FrameInput frame;
    frame.players[0] = read(keyboardMouseController);
    frame.players[1] = read(joystickController);
    frame.settings.shakeDecay = systemSettings.shake_decay;
    frame.settings.shakeSmooth = systemSettings.shake_smooth;
    frame.settings.shakeScale = systemSettings.shake_scale;
    return frame;
}

void applyFrameControls(const FrameInput& frame) {
    apply(keyboardMouseController, frame.players[0]);
    apply(joystickController, frame.players[1]);
    systemSettings.shake_decay = frame.settings.shakeDecay;
    systemSettings.shake_smooth = frame.settings.shakeSmooth;
    systemSettings.shake_scale = frame.settings.shakeScale;
}
