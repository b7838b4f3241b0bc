#include "physics/BroadPhase.h"

#include "physics/Shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A box this many times wider than the mean box is checked against every
// shape rather than coarsening the grid for all (a stray giant circle).
constexpr double kLargeFactor = 16.0;
// Cells are a little wider than the widest gridded box, so that rounding in
// the cell arithmetic never puts two touching shapes two cells apart.
constexpr double kCellSlack = 1.01;
// Cells are never narrower than this, so that boxes of no width (circles of
// radius 0) still give a finite cell arithmetic.
constexpr double kNarrowestCell = 1e-30;
// The grid has at most this many cells per gridded shape (and kMinCells at
// least): a scene spread far and wide gets coarser cells, not more memory.
constexpr std::size_t kCellsPerShape = 2;
constexpr std::size_t kMinCells = 16;

float widthOf(const Bounds& box) {
    return std::max(box.high.x - box.low.x, box.high.y - box.low.y);
}

double centreX(const Bounds& box) {
    return (static_cast<double>(box.low.x) + box.high.x) / 2.0;
}

double centreY(const Bounds& box) {
    return (static_cast<double>(box.low.y) + box.high.y) / 2.0;
}

// Truncation is the floor here: anything below 1 is cell 0.
std::uint32_t clampedCell(double offset, double inverseSize, std::uint32_t cells) {
    const double cell = offset * inverseSize;
    if (!(cell >= 1.0)) {
        return 0;
    }
    return cell >= cells - 1 ? cells - 1 : static_cast<std::uint32_t>(cell);
}

} // namespace

void BroadPhase::build(const std::vector<const Shape*>& shapes) {
    const std::size_t count = shapes.size();
    boxes_.resize(count);
    kinds_.resize(count);
    cell_.resize(count);
    // Reserved in full, so that a scene of as many shapes never allocates again.
    everywhere_.reserve(count);
    cellMembers_.reserve(count);
    cellStart_.reserve(std::max(kMinCells, kCellsPerShape * count) + 1);

    for (std::size_t i = 0; i < count; ++i) {
        if (shapes[i]->bounds(boxes_[i]) && boxes_[i].isFinite()) {
            kinds_[i] = Kind::gridded;
        } else if (shapes[i]->clearBox(boxes_[i])) {
            kinds_[i] = Kind::walled;
        } else {
            kinds_[i] = Kind::unbounded;
        }
    }
    sortOutLarge();
    layGrid();

    everywhere_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        if (kinds_[i] != Kind::gridded) {
            everywhere_.push_back(static_cast<std::uint32_t>(i));
        }
    }
}

void BroadPhase::sortOutLarge() {
    double widthSum = 0.0;
    std::size_t gridded = 0;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (kinds_[i] == Kind::gridded) {
            widthSum += widthOf(boxes_[i]);
            ++gridded;
        }
    }
    const double limit = kLargeFactor * widthSum / std::max<std::size_t>(gridded, 1);
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (kinds_[i] == Kind::gridded && widthOf(boxes_[i]) > limit) {
            kinds_[i] = Kind::large;
        }
    }
}

void BroadPhase::layGrid() {
    cellMembers_.clear();
    double widest = 0.0;
    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    std::size_t gridded = 0;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (kinds_[i] != Kind::gridded) {
            continue;
        }
        const Bounds& box = boxes_[i];
        widest = std::max(widest, static_cast<double>(widthOf(box)));
        minX = std::min(minX, centreX(box));
        maxX = std::max(maxX, centreX(box));
        minY = std::min(minY, centreY(box));
        maxY = std::max(maxY, centreY(box));
        ++gridded;
    }
    if (gridded == 0) {
        columns_ = rows_ = 0;
        cellStart_.assign(1, 0);
        return;
    }

    // Two shapes whose boxes overlap have centres at most `widest` apart on
    // each axis: with cells wider than that they sit in the same or
    // neighbouring cells.
    double cellSize = std::max(widest * kCellSlack, kNarrowestCell);
    const double extentX = maxX - minX;
    const double extentY = maxY - minY;
    const std::size_t maxCells = std::max(kMinCells, kCellsPerShape * gridded);
    double inverseSize = 1.0 / cellSize;
    double columns = std::floor(extentX * inverseSize) + 1.0;
    double rows = std::floor(extentY * inverseSize) + 1.0;
    if (columns * rows > static_cast<double>(maxCells)) {
        const double side = std::floor(std::sqrt(static_cast<double>(maxCells)));
        cellSize = std::max(cellSize, std::max(extentX, extentY) / (side - 1.0));
        inverseSize = 1.0 / cellSize;
        columns = std::min(side, std::floor(extentX * inverseSize) + 1.0);
        rows = std::min(side, std::floor(extentY * inverseSize) + 1.0);
    }
    columns_ = static_cast<std::uint32_t>(columns);
    rows_ = static_cast<std::uint32_t>(rows);

    // Counting sort of the members by cell; walking the shapes upwards keeps
    // each cell's members ascending by index.
    cellStart_.assign(static_cast<std::size_t>(columns_) * rows_ + 1, 0);
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (kinds_[i] != Kind::gridded) {
            continue;
        }
        const std::uint32_t x = clampedCell(centreX(boxes_[i]) - minX, inverseSize, columns_);
        const std::uint32_t y = clampedCell(centreY(boxes_[i]) - minY, inverseSize, rows_);
        cell_[i] = y * columns_ + x;
        ++cellStart_[cell_[i] + 1];
    }
    for (std::size_t c = 1; c < cellStart_.size(); ++c) {
        cellStart_[c] += cellStart_[c - 1];
    }
    cellMembers_.resize(gridded);
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (kinds_[i] == Kind::gridded) {
            cellMembers_[cellStart_[cell_[i]]++] = Member{boxes_[i], static_cast<std::uint32_t>(i)};
        }
    }
    // Each start now holds the next cell's start: shift them back.
    for (std::size_t c = cellStart_.size() - 1; c > 0; --c) {
        cellStart_[c] = cellStart_[c - 1];
    }
    cellStart_[0] = 0;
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

    const Bounds& box = boxes_[first];
    const std::uint32_t cx = cell_[first] % columns_;
    const std::uint32_t cy = cell_[first] / columns_;
    const std::uint32_t fromX = cx > 0 ? cx - 1 : 0;
    const std::uint32_t toX = std::min(cx + 1, columns_ - 1);
    const std::uint32_t fromY = cy > 0 ? cy - 1 : 0;
    const std::uint32_t toY = std::min(cy + 1, rows_ - 1);
    for (std::uint32_t y = fromY; y <= toY; ++y) {
        // The cells of a row lie side by side in cellMembers_.
        const std::uint32_t row = y * columns_;
        const Member* member = cellMembers_.data() + cellStart_[row + fromX];
        const Member* end = cellMembers_.data() + cellStart_[row + toX + 1];
        for (; member != end; ++member) {
            if (member->index > first && member->box.overlaps(box)) {
                out.push_back(member->index);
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
}
