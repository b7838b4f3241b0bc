#pragma once
// The one-shot effects: each recipe returns a mono buffer at 44100 Hz,
// unfinished (the caller removes DC, fades the ends and normalises).

#include "Synth.h"

#include <string>
#include <vector>

struct EffectRecipe {
    std::string file; // e.g. "sounds/shot.wav"
    Buffer (*make)();
};

std::vector<EffectRecipe> effectRecipes();
