#pragma once
// RunRecord: how one player's run went, as the results show it and the
// best-run file keeps it. Plain figures; a run is better than another with
// more raiders destroyed, and with as many, a longer time survived.

#include <cstdint>

class PlayerShip;

struct RunRecord {
    float seconds = 0.0f;     // time survived, game seconds
    std::int32_t raiders = 0; // raiders destroyed, of the waves' 100
    std::int32_t shotsFired = 0;
    std::int32_t shotsHit = 0; // at most shotsFired
    float damageTaken = 0.0f;  // hit points
    std::int32_t pickups = 0;

    // Shots hit per shot fired, in whole percent (0 without a shot).
    std::int32_t accuracyPercent() const;
};

constexpr std::int32_t kRaidersInTheWaves = 100;

// The figures of a player's ship so far.
RunRecord runRecordOf(const PlayerShip& ship);

// Most raiders, then longest time; equal runs beat neither.
bool beats(const RunRecord& a, const RunRecord& b);
