#include "world/WindowRestart.h"

#include "WindowManager.h"
#include "app/SystemSettings.h"
#include "display/Display.h"
#include "resources/FontManager.h"
#include "resources/TextureManager.h"

namespace {

constexpr const char* kCaption = "Corvantis";

} // namespace

void restartWindow() {
    const SystemSettings& s = systemSettings;
    windowManager.shutDown();
    // The new device may well be made where the old one was.
    display.forgetDevice();
    windowManager.create(s.width, s.height, s.samples, s.fullscreen, s.vsync);
    windowManager.setCaption(kCaption);
    textureManager.restore();
    fontManager.restore();
}
