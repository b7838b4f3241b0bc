#include "physics/BroadPhase.h"

#include "physics/Shape.h"

#include <algorithm>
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
// Buckets per gridded shape, at least; a power of two in all.
constexpr std::size_t kBucketsPerShape = 2;
constexpr std::size_t kMinBuckets = 16;
// Cells per gridded shape that members_ is first given room for.
constexpr std::size_t kCellsPerShape = 4;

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
    const std::size_t count = shapes.size();
    boxes_.resize(count);
    kinds_.resize(count);
    cells_.resize(count);
    // Reserved for the shape count, so that a like scene never allocates again.
    everywhere_.reserve(count);
    members_.reserve(kCellsPerShape * count);
    bucketStart_.reserve(bucketCountFor(count) + 1);

    for (std::size_t i = 0; i < count; ++i) {
        if (shapes[i]->bounds(boxes_[i]) && boxes_[i].isFinite()) {
            kinds_[i] = Kind::gridded;
        } else if (shapes[i]->clearBox(boxes_[i])) {
            kinds_[i] = Kind::walled;
        } else {
            kinds_[i] = Kind::unbounded;
        }
    }
    layGrid();

    everywhere_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        if (kinds_[i] != Kind::gridded) {
            everywhere_.push_back(static_cast<std::uint32_t>(i));
        }
    }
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

    // Counting sort of the members by bucket; walking the shapes upwards
    // keeps each bucket's members ascending by index.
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
        const Member member{boxes_[i], static_cast<std::uint32_t>(i)};
        for (std::uint32_t y = range.lowY; y <= range.highY; ++y) {
            for (std::uint32_t x = range.lowX; x <= range.highX; ++x) {
                members_[bucketStart_[bucketOf(x, y)]++] = member;
            }
        }
    }
    // Each start now holds the next bucket's start: shift them back.
    for (std::size_t b = buckets; b > 0; --b) {
        bucketStart_[b] = bucketStart_[b - 1];
    }
    bucketStart_[0] = 0;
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

void BroadPhase::candidatesOf(std::size_t first, std::vector<std::uint32_t>& out) const {
    out.clear();
    if (kinds_[first] != Kind::gridded) {
        for (std::size_t k = first + 1; k < boxes_.size(); ++k) {
            if (mayTouch(first, k)) {
                out.push_back(static_cast<std::uint32_t>(k));
            }
        }
        return;
    }

    // Every gridded partner shares one of this shape's cells. Cells may share
    // a bucket, so a bucket is read once; a partner in several shared cells
    // is met several times and kept once.
    const Bounds& box = boxes_[first];
    const CellRange& range = cells_[first];
    std::uint32_t seen[kMostCells];
    std::size_t seenCount = 0;
    for (std::uint32_t y = range.lowY; y <= range.highY; ++y) {
        for (std::uint32_t x = range.lowX; x <= range.highX; ++x) {
            const std::uint32_t bucket = bucketOf(x, y);
            if (std::find(seen, seen + seenCount, bucket) != seen + seenCount) {
                continue;
            }
            seen[seenCount++] = bucket;
            const Member* member = members_.data() + bucketStart_[bucket];
            const Member* end = members_.data() + bucketStart_[bucket + 1];
            for (; member != end; ++member) {
                if (member->index > first && member->box.overlaps(box)) {
                    out.push_back(member->index);
                }
            }
        }
    }
    for (auto it = std::upper_bound(everywhere_.begin(), everywhere_.end(), first);
         it != everywhere_.end(); ++it) {
        if (mayTouch(first, *it)) {
            out.push_back(*it);
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}
