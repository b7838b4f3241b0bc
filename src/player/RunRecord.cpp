/*
 * Copies a ship's figures into a RunRecord, works out its accuracy and ranks two runs.
 */
#include "player/RunRecord.h"

#include "entities/PlayerShip.h"

// Rounds down: 130 hits of 412 shots is 13000 / 412, so 31.
std::int32_t RunRecord::accuracyPercent() const {
    if (shotsFired <= 0) {
        return 0;
    }
    // In 64 bits: a very long run's product must not wrap.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(shotsHit) * 100 / shotsFired);
}

RunRecord runRecordOf(const PlayerShip& ship) {
    RunRecord run;
    run.seconds = ship.tally.seconds;
    run.raiders = ship.tally.raiders;
    run.shotsFired = ship.shotCount;
    run.shotsHit = ship.tally.shotsHit;
    run.damageTaken = ship.tally.damageTaken;
    run.pickups = ship.tally.pickups;
    return run;
}

bool beats(const RunRecord& a, const RunRecord& b) {
    // Time decides only between equal raiders, and equal runs give false both ways.
    if (a.raiders != b.raiders) {
        return a.raiders > b.raiders;
    }
    return a.seconds > b.seconds;
}
