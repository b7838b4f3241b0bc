#pragma once
// The smaller pictures of a texture's mip-map chain, built on the processor:
// each level halves the one above on both sides (a side already 1 stays 1),
// every texel the rounded mean of the 2 x 2 (or, on a side of 1, the
// truncated mean of the 1 x 2) texels it covers, down to 1 x 1. These are the
// texels GLU's gluBuild2DMipmaps sends for a power-of-two picture; being
// plain memory, they can be built on any thread.

#include "kit/Image.h"

#include <cstdint>
#include <vector>

// Levels 1, 2, ... of the picture's chain; none when a side is not a power
// of two, or for an empty picture.
std::vector<Image> buildMipChain(const Image& level0);
// The same for width * height texels of `channels` bytes, rows packed.
std::vector<Image> buildMipChain(const std::uint8_t* texels, int width, int height, int channels);
