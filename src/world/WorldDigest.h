#pragma once
// worldDigest: one 64-bit number for the state that decides the next fixed
// step, taken by GameWorld's walk: two runs that computed the same world give
// the same number, and a run that went a different way gives another one at
// the first digest after it did. Replays record it every 60 steps.
//
// Each entity adds its id, team and body, and the hit points, timers and
// flags its kind carries. Particle effects add nothing: their particles move
// and fade by the drawn frames' real time, and act on nothing else, so when
// an effect ends depends on the frame rate, not on the simulation.

#include <cstdint>

class GameWorld;

std::uint64_t worldDigest(const GameWorld& world);
