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
// build finds all candidate pairs at once. When every shape and every box is
// as it was at the last build (the second collision pass of a step tests the
// same positions as the first), the pairs found then still stand and build
// only reads the boxes.
//
// Shapes with a finite box sit in a uniform grid, in every cell their box
// covers; two boxes that overlap share a cell, whatever the cell size, so
// the cells need only suit the common width (twice the mean). The grid has
// no edges: cells are hashed into a table of about two buckets per shape, so
// a body flung far out of the field neither stretches nor coarsens it.
// Shapes that cover too many cells (a giant circle), shapes without a box
// (walls) are checked against every other shape: by the boxes where both
// have one, by a clear box where a wall has one (a shape in the middle of the
// field is no candidate of the arena), else not at all.
//
// A scene of a few dozen shapes compares every pair of boxes instead.
//
// build keeps its arrays from call to call: once they have grown to the
// scene, nothing is allocated.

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

    // How the last build sorted the shapes, for tests and tuning.
    std::size_t griddedCount() const { return gridded_; }
    std::size_t everywhereCount() const { return everywhere_.size(); }
    std::size_t pairCount() const { return partners_.size(); }

private:
    // How a shape takes part.
    enum class Kind : std::uint8_t {
        gridded,  // box in the grid
        large,    // box, but checked against every shape
        walled,   // no box, but a clear box: checked against every shape
        unbounded // neither: a candidate of every shape
    };
    struct CellRange {
        std::uint32_t lowX, lowY, highX, highY; // inclusive
    };
    // One shape in one cell.
    struct Member {
        Bounds box;
        std::uint32_t index;
        std::uint32_t x, y; // the cell
    };
    struct Pair {
        std::uint32_t first, second; // first < second
    };

    bool readBoxes(const std::vector<const Shape*>& shapes);
    bool mayTouch(std::size_t a, std::size_t b) const;
    std::uint32_t bucketOf(std::uint32_t x, std::uint32_t y) const;
    void layGrid();
    void pairAll();
    void pairGridded();
    void pairEverywhere();
    void sortPairs();

    // Per shape: its box (its clear box when walled), its kind and its cells.
    std::vector<const Shape*> shapes_;
    std::vector<Bounds> boxes_;
    std::vector<Kind> kinds_;
    std::vector<CellRange> cells_;
    std::vector<std::uint32_t> everywhere_; // the shapes that are not gridded, ascending
    std::vector<Bounds> reach_;             // pairAll's boxes: endless where there is none
    std::size_t gridded_ = 0;

    // The grid: the members of bucket b are members_[bucketStart_[b] ..
    // bucketStart_[b + 1]); a bucket may hold several cells.
    std::vector<std::uint32_t> bucketStart_;
    std::vector<Member> members_;
    std::uint32_t bucketMask_ = 0;

    // The candidates: those of shape i are partners_[rowStart_[i] .. rowStart_[i + 1]).
    std::vector<Pair> pairs_; // as found, in no order
    std::vector<std::uint32_t> rowStart_;
    std::vector<std::uint32_t> partners_;
};
