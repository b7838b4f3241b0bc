#pragma once
// WorldSnapshot: everything that decides the next fixed step, saved by
// GameWorld::save as plain bytes and put back by GameWorld::restore, so that
// the steps after a restore are bit for bit those that followed the save.
// The caller owns it and keeps it: a save reuses its storage, so once it has
// grown to a world's size, saving and restoring that world allocate nothing.
//
// What it holds, in this order (all values by their exact bits):
//  1. a tag, then the values GameWorld::walk hands the replay's digest: the
//     generator, the waves, the shake, the menu, both controllers (ship id,
//     aim target, movement direction, heading) and the players' ship ids;
//  2. the id the next entity will get, the game's step count and the id of
//     the ship the enemies aim at;
//  3. the registry's queued removals (ids);
//  4. one record per entity: its kind, where it is (the registry's table,
//     its queued additions, or only held by a player, a controller or the
//     enemies' aim, as a destroyed first player's ship is), its id, its
//     settings section, the length of its fields, and the fields its kind
//     writes (Entity::saveState): bodies with their impulse accumulators,
//     hit points, weapons, tallies, shots' flight and flags, items'
//     countdowns and flags, the black hole's wobble and pulse. Table entries
//     come in ascending id order, then the queued additions in queue order,
//     then the held ships.
// It leaves out what only shows or sounds (sprites, labels, particle
// effects, the menu's fade, the music), the collision pass's working
// arrays, the settings and the frame clock (the steps a frame runs, their
// length and the players' controls are the simulation's input).
//
// A snapshot is only restored in the process that saved it: settings
// sections are numbered per process (SectionIndex.h).

#include <cstdint>
#include <vector>

struct WorldSnapshot {
    std::vector<std::uint8_t> bytes;
};

// The digest of everything a snapshot holds: a superset of the replay's
// worldDigest, for the checks that the whole state runs the same.
std::uint64_t snapshotDigest(const WorldSnapshot& snapshot);
