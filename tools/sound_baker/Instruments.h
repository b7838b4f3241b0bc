#pragma once
// The voices of the music: each renders one note (or hit) into a new mono
// buffer that starts at the note's onset and includes its release.

#include "Synth.h"

Buffer padVoice(double note, double seconds, double detuneCents, double brightness);
Buffer bassVoice(double note, double seconds);
Buffer arpVoice(double note, double seconds, double brightness);
Buffer bellVoice(double note);
Buffer kick(double strength);
Buffer snare(std::uint32_t seed);
Buffer hat(std::uint32_t seed, double length);
