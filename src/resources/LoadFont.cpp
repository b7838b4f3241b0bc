// FileSystem::loadFont. A game without its font cannot show its heads-up
// display, so every failure here ends the program: one line saying what went
// wrong, then exit status 1. Nothing in the game catches it.

#include "kit/Console.h"
#include "kit/RenderDevice.h"
#include "resources/BitmapFont.h"
#include "resources/FileSystem.h"
#include "resources/FontResource.h"

#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void endProgram(const std::string& message) {
    consoleLine(message);
    std::exit(EXIT_FAILURE);
}

} // namespace

Ref<FontResource> FileSystem::loadFont(const std::string& name) {
    std::unique_ptr<FileData> file;
    if (exists(name)) {
        file = read(name);
    }
    // A font the source lists but cannot deliver is as missing as one it
    // does not list.
    if (!file) {
        consoleLine("Cannot find font: " + name);
        endProgram("Tried to load non-existant file.");
    }
    std::string error;
    Ref<BitmapFont> font = loadBitmapFont(RenderDevice::current(), name, file->data.data(),
                                          static_cast<std::size_t>(file->size), &error);
    if (!font) {
        endProgram("Cannot load font: " + name + " (" + error + ")");
    }
    return Ref<FontResource>(new FontResource(name, std::move(font)));
}
