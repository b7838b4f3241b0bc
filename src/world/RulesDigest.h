#pragma once
// rulesDigest: names the rules a game is played under apart from its inputs:
// every section, key and value of config.ini and particle.ini as the game
// read them. Comments, blank lines and the order of lines do not count; a
// changed value does. The player's settings that change the simulation are
// not part of it: a replay carries its own (see FrameInput), so that it plays
// back the same whatever the watching player has set.

#include <cstdint>

std::uint64_t rulesDigest();
