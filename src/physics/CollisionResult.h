#pragma once
// CollisionResult: what one pair test found, and what the pass did with it.
//
// The collision pass owns one result for all pairs and keeps the contacts
// array's storage between pairs and passes. selfId and otherId are the ids of
// the receiving entity and its partner; physics knows them only as numbers.

#include "physics/Contact.h"

#include <cstdint>
#include <vector>

struct CollisionResult {
    std::int32_t selfId = 0;
    std::int32_t otherId = 0;
    std::vector<Contact> contacts;
    bool impulseApplied = false; // the resolver pushed this pair in this pass

    // Turns the result round for the other entity of the pair: every normal
    // negated (points and depths unchanged) and the two ids exchanged.
    void flip();
};
