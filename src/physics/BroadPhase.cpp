#include "physics/BroadPhase.h"

#include "physics/Shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::uint32_t kNoCell = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kGridded = 0; // in the grid; the cell is not known yet

// A box this many times wider than the median box is tested against every
// shape rather than coarsening the grid for all (a stray giant circle).
constexpr float kLargeFactor = 16.0f;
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

std::uint32_t clampedCell(double offset, double inverseSize, std::uint32_t cells) {
    const double cell = std::floor(offset * inverseSize);
    if (!(cell > 0.0)) {
        return 0;
    }
    return cell >= cells - 1 ? cells - 1 : static_cast<std::uint32_t>(cell);
}

} // namespace

void BroadPhase::build(const std::vector<const Shape*>& shapes) {
    const std::size_t count = shapes.size();
    boxes_.resize(count);
    cell_.assign(count, kNoCell);
    // Reserved in full, so that a scene of as many shapes never allocates again.
    everywhere_.reserve(count);
    sizes_.reserve(count);
    cellMembers_.reserve(count);
    cellStart_.reserve(std::max(kMinCells, kCellsPerShape * count) + 1);
    for (std::size_t i = 0; i < count; ++i) {
        if (shapes[i]->bounds(boxes_[i]) && boxes_[i].isFinite()) {
            cell_[i] = kGridded;
        }
    }
    sortOutLarge();
    layGrid();

    everywhere_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        if (cell_[i] == kNoCell) {
            everywhere_.push_back(static_cast<std::uint32_t>(i));
        }
    }
}

void BroadPhase::sortOutLarge() {
    sizes_.clear();
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (cell_[i] != kNoCell) {
            sizes_.push_back(widthOf(boxes_[i]));
        }
    }
    if (sizes_.empty()) {
        return;
    }
    const auto middle = sizes_.begin() + sizes_.size() / 2;
    std::nth_element(sizes_.begin(), middle, sizes_.end());
    const float limit = kLargeFactor * *middle;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (cell_[i] != kNoCell && widthOf(boxes_[i]) > limit) {
            cell_[i] = kNoCell;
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
        if (cell_[i] == kNoCell) {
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
        if (cell_[i] == kNoCell) {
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
        if (cell_[i] != kNoCell) {
            cellMembers_[cellStart_[cell_[i]]++] = Member{boxes_[i], static_cast<std::uint32_t>(i)};
        }
    }
    // Each start now holds the next cell's start: shift them back.
    for (std::size_t c = cellStart_.size() - 1; c > 0; --c) {
        cellStart_[c] = cellStart_[c - 1];
    }
    cellStart_[0] = 0;
}

void BroadPhase::candidatesOf(std::size_t first, std::vector<std::uint32_t>& out) const {
    out.clear();
    const std::size_t count = boxes_.size();
    if (cell_[first] == kNoCell) {
        for (std::size_t k = first + 1; k < count; ++k) {
            out.push_back(static_cast<std::uint32_t>(k));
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
        out.push_back(*it);
    }
    std::sort(out.begin(), out.end());
}
