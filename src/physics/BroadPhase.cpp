#include "physics/BroadPhase.h"

#include "physics/Shape.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Cells are this many mean box widths wide: an ordinary shape covers one to
// four cells, and a cell holds a few shapes even where they crowd.
constexpr double kCellWidths = 2.0;
// Cells are never narrower than this, so that boxes of no width (circles of
// radius 0) still give a finite cell arithmetic.
constexpr double kNarrowestCell = 1e-30;
// A box over more cells than this is checked against every shape instead
// (a stray giant circle would fill the grid).
constexpr std::uint64_t kMostCells = 64;
// Cell coordinates stop here; shapes beyond share the last cells, which is
// slow but still finds every pair.
constexpr double kLastCell = 1 << 30;
// Up to this many shapes, comparing every pair of boxes is quicker than
// laying out the grid.
constexpr std::size_t kFewShapes = 48;
// Buckets per gridded shape, at least; a power of two in all.
constexpr std::size_t kBucketsPerShape = 2;
constexpr std::size_t kMinBuckets = 16;
// Cells and candidate pairs per shape that the arrays are first given room for.
constexpr std::size_t kCellsPerShape = 4;
constexpr std::size_t kPairsPerShape = 4;

float widthOf(const Bounds& box) {
    return std::max(box.high.x - box.low.x, box.high.y - box.low.y);
}

// The cell of a coordinate, counted from the grid's origin. The same
// monotonic arithmetic for every box edge: when two boxes overlap, their
// ranges of cells do too. Clamping keeps that.
std::uint32_t cellAt(float coordinate, double origin, double inverseSize) {
    const double cell = std::min((coordinate - origin) * inverseSize, kLastCell);
    return cell >= 1.0 ? static_cast<std::uint32_t>(cell) : 0; // truncation is the floor here
}

std::size_t bucketCountFor(std::size_t gridded) {
    std::size_t count = kMinBuckets;
    while (count < kBucketsPerShape * gridded) {
        count *= 2;
    }
    return count;
}

} // namespace

void BroadPhase::build(const std::vector<const Shape*>& shapes) {
    if (readBoxes(shapes)) {
        return;
    }
    const std::size_t count = shapes.size();
    if (count <= kFewShapes) {
        pairAll();
        return;
    }
    cells_.resize(count);
    // Reserved for the shape count, so that a like scene never allocates again.
    everywhere_.reserve(count);
    members_.reserve(kCellsPerShape * count);
    bucketStart_.reserve(bucketCountFor(count) + 1);
    pairs_.reserve(kPairsPerShape * count);
    partners_.reserve(kPairsPerShape * count);

    layGrid();
    everywhere_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        if (kinds_[i] != Kind::gridded) {
            everywhere_.push_back(static_cast<std::uint32_t>(i));
        }
    }
    pairs_.clear();
    pairGridded();
    pairEverywhere();
    sortPairs();
}

// Reads every shape's box and kind; true when all are as at the last build.
bool BroadPhase::readBoxes(const std::vector<const Shape*>& shapes) {
    bool same = !rowStart_.empty() && shapes == shapes_;
    if (!same) {
        shapes_ = shapes;
        boxes_.resize(shapes.size());
        kinds_.resize(shapes.size());
    }
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        Bounds box;
        Kind kind = Kind::unbounded;
        if (shapes[i]->bounds(box) && box.isFinite()) {
            kind = Kind::gridded;
        } else if (shapes[i]->clearBox(box)) {
            kind = Kind::walled;
        } else {
            box = Bounds();
        }
        // Large is decided from the box: it stays as long as the box does.
        const Kind was = kinds_[i] == Kind::large ? Kind::gridded : kinds_[i];
        if (same && (kind != was || std::memcmp(&box, &boxes_[i], sizeof box) != 0)) {
            same = false;
        }
        if (!same) {
            boxes_[i] = box;
            kinds_[i] = kind;
        }
    }
    if (!same) {
        // A difference found part way: the shapes before it keep their boxes
        // but must be judged large or not afresh.
        for (Kind& kind : kinds_) {
            kind = kind == Kind::large ? Kind::gridded : kind;
        }
    }
    return same;
}

std::uint32_t BroadPhase::bucketOf(std::uint32_t x, std::uint32_t y) const {
    return (x * 73856093u ^ y * 19349663u) & bucketMask_;
}

void BroadPhase::layGrid() {
    double widthSum = 0.0;
    double originX = std::numeric_limits<double>::infinity();
    double originY = originX;
    std::size_t boxed = 0;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (kinds_[i] == Kind::gridded) {
            widthSum += widthOf(boxes_[i]);
            originX = std::min(originX, static_cast<double>(boxes_[i].low.x));
            originY = std::min(originY, static_cast<double>(boxes_[i].low.y));
            ++boxed;
        }
    }
    const double meanWidth = widthSum / static_cast<double>(std::max<std::size_t>(boxed, 1));
    const double inverseSize = 1.0 / std::max(kCellWidths * meanWidth, kNarrowestCell);

    gridded_ = 0;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (kinds_[i] != Kind::gridded) {
            continue;
        }
        const Bounds& box = boxes_[i];
        CellRange& range = cells_[i];
        range = CellRange{
            cellAt(box.low.x, originX, inverseSize), cellAt(box.low.y, originY, inverseSize),
            cellAt(box.high.x, originX, inverseSize), cellAt(box.high.y, originY, inverseSize)};
        const std::uint64_t covered = std::uint64_t{range.highX - range.lowX + 1} *
                                      std::uint64_t{range.highY - range.lowY + 1};
        if (covered > kMostCells) {
            kinds_[i] = Kind::large;
        } else {
            ++gridded_;
        }
    }

    // Counting sort of the members by bucket.
    const std::size_t buckets = bucketCountFor(gridded_);
    bucketMask_ = static_cast<std::uint32_t>(buckets - 1);
    bucketStart_.assign(buckets + 1, 0);
    std::size_t memberCount = 0;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (kinds_[i] != Kind::gridded) {
            continue;
        }
        const CellRange& range = cells_[i];
        for (std::uint32_t y = range.lowY; y <= range.highY; ++y) {
            for (std::uint32_t x = range.lowX; x <= range.highX; ++x) {
                ++bucketStart_[bucketOf(x, y) + 1];
                ++memberCount;
            }
        }
    }
    for (std::size_t b = 1; b <= buckets; ++b) {
        bucketStart_[b] += bucketStart_[b - 1];
    }
    members_.resize(memberCount);
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (kinds_[i] != Kind::gridded) {
            continue;
        }
        const CellRange& range = cells_[i];
        for (std::uint32_t y = range.lowY; y <= range.highY; ++y) {
            for (std::uint32_t x = range.lowX; x <= range.highX; ++x) {
                members_[bucketStart_[bucketOf(x, y)]++] =
                    Member{boxes_[i], static_cast<std::uint32_t>(i), x, y};
            }
        }
    }
    // Each start now holds the next bucket's start: shift them back.
    for (std::size_t b = buckets; b > 0; --b) {
        bucketStart_[b] = bucketStart_[b - 1];
    }
    bucketStart_[0] = 0;
}

// Two gridded shapes with overlapping boxes share every cell from the
// larger of their lowest cells to the smaller of their highest; the pair is
// taken in the first of those, its home, and nowhere else.
void BroadPhase::pairGridded() {
    const std::size_t buckets = bucketStart_.size() - 1;
    for (std::size_t b = 0; b < buckets; ++b) {
        const Member* begin = members_.data() + bucketStart_[b];
        const Member* end = members_.data() + bucketStart_[b + 1];
        for (const Member* p = begin; p != end; ++p) {
            for (const Member* q = p + 1; q != end; ++q) {
                if (p->x != q->x || p->y != q->y || !p->box.overlaps(q->box)) {
                    continue; // another cell in the same bucket, or apart
                }
                const CellRange& a = cells_[p->index];
                const CellRange& c = cells_[q->index];
                if (std::max(a.lowX, c.lowX) != p->x || std::max(a.lowY, c.lowY) != p->y) {
                    continue;
                }
                pairs_.push_back(Pair{std::min(p->index, q->index), std::max(p->index, q->index)});
            }
        }
    }
}

// Each shape outside the grid against every other shape; a pair of two such
// shapes is taken once, from the lower.
void BroadPhase::pairEverywhere() {
    for (const std::uint32_t e : everywhere_) {
        for (std::uint32_t k = 0; k < boxes_.size(); ++k) {
            if (k == e || (k < e && kinds_[k] != Kind::gridded) || !mayTouch(e, k)) {
                continue;
            }
            pairs_.push_back(Pair{std::min(e, k), std::max(e, k)});
        }
    }
}

// Every pair by its boxes, found in ascending order. Shapes without a box
// reach everywhere here and are judged by mayTouch.
void BroadPhase::pairAll() {
    constexpr float kFar = std::numeric_limits<float>::infinity();
    const std::size_t count = boxes_.size();
    gridded_ = 0;
    everywhere_.clear();
    reach_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const bool boxed = kinds_[i] == Kind::gridded;
        reach_[i] = boxed ? boxes_[i] : Bounds{Vector2(-kFar, -kFar), Vector2(kFar, kFar)};
    }
    rowStart_.resize(count + 1);
    partners_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        rowStart_[i] = static_cast<std::uint32_t>(partners_.size());
        const Bounds a = reach_[i];
        for (std::size_t k = i + 1; k < count; ++k) {
            const Bounds& b = reach_[k];
            // One branch for the common case of boxes apart.
            const bool apart = (b.low.x > a.high.x) | (a.low.x > b.high.x) |
                               (b.low.y > a.high.y) | (a.low.y > b.high.y);
            if (!apart && mayTouch(i, k)) {
                partners_.push_back(static_cast<std::uint32_t>(k));
            }
        }
    }
    rowStart_[count] = static_cast<std::uint32_t>(partners_.size());
}

// Counting sort of the pairs by first index, then each row by second.
void BroadPhase::sortPairs() {
    const std::size_t count = boxes_.size();
    rowStart_.assign(count + 1, 0);
    for (const Pair& pair : pairs_) {
        ++rowStart_[pair.first + 1];
    }
    for (std::size_t i = 1; i <= count; ++i) {
        rowStart_[i] += rowStart_[i - 1];
    }
    partners_.resize(pairs_.size());
    for (const Pair& pair : pairs_) {
        partners_[rowStart_[pair.first]++] = pair.second;
    }
    for (std::size_t i = count; i > 0; --i) {
        rowStart_[i] = rowStart_[i - 1];
    }
    rowStart_[0] = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (rowStart_[i + 1] - rowStart_[i] > 1) {
            std::sort(partners_.begin() + rowStart_[i], partners_.begin() + rowStart_[i + 1]);
        }
    }
}

bool BroadPhase::mayTouch(std::size_t a, std::size_t b) const {
    const bool boxA = kinds_[a] == Kind::gridded || kinds_[a] == Kind::large;
    const bool boxB = kinds_[b] == Kind::gridded || kinds_[b] == Kind::large;
    if (boxA && boxB) {
        return boxes_[a].overlaps(boxes_[b]);
    }
    if (boxA && kinds_[b] == Kind::walled) {
        return !boxes_[a].strictlyInside(boxes_[b]);
    }
    if (boxB && kinds_[a] == Kind::walled) {
        return !boxes_[b].strictlyInside(boxes_[a]);
    }
    return true;
}
