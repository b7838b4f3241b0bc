/*
 * Prints the destruction line before letting go of the texture.
 */
#include "resources/OrbTexture.h"

#include "kit/Console.h"

OrbTexture::~OrbTexture() {
    consoleLine("OrbTexture " + name() + " destroyed.");
    texture_.reset();
}
