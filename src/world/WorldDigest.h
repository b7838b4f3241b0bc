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

// The digest of everything a saved world holds (WorldSnapshot.h): what
// worldDigest takes and more (the bodies' impulse accumulators, the next
// entity id, the black hole's wobble and pulse, shots' and items' flags,
// the registry's queues, the players' tallies). The replays keep recording
// worldDigest, so that the files recorded before it stay valid; the checks
// that the whole state runs the same take this one.
std::uint64_t stateDigest(const GameWorld& world);
