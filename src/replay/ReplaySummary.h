#pragma once
// ReplaySummary: what the replays screen tells of a recorded game beyond
// what its frames say, written into the file's header as the game ends. It
// only describes the game: nothing played back reads it.

#include <cstdint>

struct ReplaySummary {
    std::uint32_t raiders = 0; // destroyed by the players, together
    bool networkGame = false;  // played with somebody elsewhere
};
