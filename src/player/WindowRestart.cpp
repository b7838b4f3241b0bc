#include "player/WindowRestart.h"

#include "WindowManager.h"
#include "app/SystemSettings.h"
#include "display/Display.h"
#include "resources/FontManager.h"
#include "resources/TextureManager.h"

namespace {

// Whether the OpenGL context that made the cached textures is still the
// current one. Asked before any texture is made again: in a new context the
// old names mean nothing, until new textures take them.
bool texturesSurvived() {
    bool alive = false;
    textureManager.forEach([&alive](const std::string&, const Ref<OrbTexture>& cached) {
        alive = alive || (cached && cached->texture() && cached->texture()->alive());
    });
    fontManager.forEach([&alive](const std::string&, const Ref<FontResource>& cached) {
        alive = alive || (cached && cached->font() && cached->font()->texture() &&
                          cached->font()->texture()->alive());
    });
    return alive;
}

} // namespace

void restartWindow() {
    const SystemSettings& s = systemSettings;
    windowManager.reopen(s.width, s.height, s.samples, s.fullscreen, s.vsync);
    // The new device may well be made where the old one was.
    display.forgetDevice();
    if (!texturesSurvived()) {
        textureManager.restore();
        fontManager.restore();
    }
}
