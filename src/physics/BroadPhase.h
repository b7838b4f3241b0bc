#pragma once
// BroadPhase: which pairs of shapes may touch, so that the collision pass
// tests those and no others.
//
// The shapes come as one array in the order the pass visits them; a pair is
// named by two indices, first < second. candidatesOf hands out, for one first
// index, the second indices in ascending order, so a pass that walks first
// indices upwards meets the pairs in exactly the order in which testing every
// pair would. A pair is left out only when its boxes lie apart, and a shape's
// box holds everything it can touch (Shape::bounds): every pair whose collide
// would answer true is among the candidates.
//
// Sort and sweep: the boxes are kept sorted by their low edge along the axis
// on which the shapes spread wider, and each box is compared only with those
// that start before it ends on that axis. The order is kept from build to
// build, so a scene that moved a little is sorted again in a few swaps.
// Shapes without a box (walls) are checked against every other shape: by a
// clear box where they give one (a shape in the middle of the field is no
// candidate of the arena), else not at all.
//
// build finds all candidate pairs at once. When every shape and every box is
// as it was at the last build (the second collision pass of a step tests the
// same positions as the first), the pairs found then still stand and build
// only reads the boxes. Its arrays are kept from build to build: once they
// have grown to the scene, nothing is allocated.

#include "physics/Bounds.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class Shape;

class BroadPhase {
public:
    // Takes the shapes' current boxes; the shapes are not kept.
    void build(const std::vector<const Shape*>& shapes);

    // Every index k > first whose shape may touch shape first, ascending.
    // Valid until the next build.
    std::span<const std::uint32_t> candidatesOf(std::size_t first) const {
        return {partners_.data() + rowStart_[first], partners_.data() + rowStart_[first + 1]};
    }

    // What the last build found, for tests and tuning.
    std::size_t boxedCount() const { return sweep_.size(); }
    std::size_t everywhereCount() const { return everywhere_.size(); }
    std::size_t pairCount() const { return partners_.size(); }

private:
    // How a shape takes part.
    enum class Kind : std::uint8_t {
        boxed,    // has a box: swept
        walled,   // no box, but a clear box: checked against every shape
        unbounded // neither: a candidate of every shape
    };
    // A box as the sweep sees it: along is the sweep axis, across the other.
    struct Entry {
        float alongLow, alongHigh, acrossLow, acrossHigh;
        std::uint32_t index;
    };
    struct Pair {
        std::uint32_t first, second; // first < second
    };

    bool readBoxes(const std::vector<const Shape*>& shapes);
    bool mayTouch(std::size_t a, std::size_t b) const;
    void sortSweep(bool fromScratch);
    void pairSwept();
    void pairEverywhere();
    void sortPairs();

    // Per shape: its box (its clear box when walled) and its kind.
    std::vector<const Shape*> shapes_;
    std::vector<Bounds> boxes_;
    std::vector<Kind> kinds_;
    std::vector<std::uint32_t> everywhere_; // the shapes without a box, ascending

    std::vector<Entry> sweep_; // the boxed shapes by alongLow
    int axis_ = 0;             // 0: along x, 1: along y
    bool regroup_ = true;      // the boxed shapes differ from the last build's

    // The candidates: those of shape i are partners_[rowStart_[i] .. rowStart_[i + 1]).
    std::vector<Pair> pairs_; // as found, in no order
    std::vector<std::uint32_t> rowStart_;
    std::vector<std::uint32_t> partners_;
};
