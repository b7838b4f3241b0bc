#pragma once
// The two music loops. A track is written as notes placed on a timeline; the
// timeline is folded at its loop length so that notes ringing past the end
// sound again at the start, and the echo and reverb run over the loop twice
// and keep the second pass. The result repeats seamlessly: its last sample
// runs straight into its first.

#include "Synth.h"

#include <string>
#include <vector>

struct StereoLoop {
    Buffer left, right;
};

struct MusicRecipe {
    std::string file; // e.g. "music/menu.ogg"
    StereoLoop (*make)();
};

std::vector<MusicRecipe> musicRecipes();
