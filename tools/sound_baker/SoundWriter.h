#pragma once
// Writes the baked sounds through libsndfile. The file's name picks its form:
// ".wav" is 16-bit PCM (the effects, decoded whole when first played), ".ogg"
// Ogg Vorbis (the music loops, streamed, a tenth of the size of PCM).
//
// libsndfile gives every Ogg stream a serial number from the clock; the
// writer sets it to a fixed one afterwards, so two bakes give the same bytes.

#include "Synth.h"

#include <filesystem>
#include <vector>

// One buffer per channel, all of the same length, samples in [-1, 1]; false
// (with one console line) when the file cannot be written.
bool writeSound(const std::filesystem::path& path, const std::vector<const Buffer*>& channels);
