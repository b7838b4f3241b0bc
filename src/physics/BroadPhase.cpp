#include "physics/BroadPhase.h"

#include "physics/Shape.h"

#include <algorithm>
#include <cstring>

namespace {

// Moves per entry that re-sorting by insertion may take before the sweep
// is sorted outright instead.
constexpr std::size_t kInsertionMovesPerEntry = 8;
// Candidate pairs per shape that the arrays are first given room for.
constexpr std::size_t kPairsPerShape = 4;

} // namespace

void BroadPhase::build(const std::vector<const Shape*>& shapes) {
    if (readBoxes(shapes)) {
        return;
    }
    const std::size_t count = shapes.size();
    // Reserved for the shape count, so that a like scene never allocates again.
    everywhere_.reserve(count);
    sweep_.reserve(count);
    pairs_.reserve(kPairsPerShape * count);
    partners_.reserve(kPairsPerShape * count);

    everywhere_.clear();
    double sum[2] = {0.0, 0.0};
    double squares[2] = {0.0, 0.0};
    std::size_t boxed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (kinds_[i] != Kind::boxed) {
            everywhere_.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        const double centre[2] = {(static_cast<double>(boxes_[i].low.x) + boxes_[i].high.x) / 2,
                                  (static_cast<double>(boxes_[i].low.y) + boxes_[i].high.y) / 2};
        for (int a = 0; a < 2; ++a) {
            sum[a] += centre[a];
            squares[a] += centre[a] * centre[a];
        }
        ++boxed;
    }
    // Sweep along the axis of the wider spread: fewer boxes share a stretch.
    const double n = static_cast<double>(std::max<std::size_t>(boxed, 1));
    const double spreadX = squares[0] - sum[0] * sum[0] / n;
    const double spreadY = squares[1] - sum[1] * sum[1] / n;
    const int axis = spreadY > spreadX ? 1 : 0;
    const bool fromScratch = regroup_ || axis != axis_;
    axis_ = axis;

    sortSweep(fromScratch);
    pairs_.clear();
    pairSwept();
    pairEverywhere();
    sortPairs();
}

// Reads every shape's box and kind; true when all are as at the last build.
bool BroadPhase::readBoxes(const std::vector<const Shape*>& shapes) {
    bool same = !rowStart_.empty() && shapes == shapes_;
    regroup_ = !same;
    if (!same) {
        shapes_ = shapes;
        boxes_.resize(shapes.size());
        kinds_.resize(shapes.size());
    }
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        Bounds box;
        Kind kind = Kind::unbounded;
        if (shapes[i]->bounds(box)) {
            kind = Kind::boxed;
        } else if (shapes[i]->clearBox(box)) {
            kind = Kind::walled;
        } else {
            box = Bounds();
        }
        if (kind != kinds_[i]) {
            regroup_ = true; // another set of shapes to sweep
        }
        if (same && (kind != kinds_[i] || std::memcmp(&box, &boxes_[i], sizeof box) != 0)) {
            same = false;
        }
        boxes_[i] = box;
        kinds_[i] = kind;
    }
    return same;
}

// Either every boxed shape afresh, or the entries of the last build with
// their boxes brought up to date and put back in order by insertion: shapes
// move little from step to step, so that takes few moves. A crowd that
// churns more than that is sorted outright.
void BroadPhase::sortSweep(bool fromScratch) {
    auto entryOf = [this](std::size_t i) {
        const Bounds& box = boxes_[i];
        return axis_ == 0 ? Entry{box.low.x, box.high.x, box.low.y, box.high.y,
                                  static_cast<std::uint32_t>(i)}
                          : Entry{box.low.y, box.high.y, box.low.x, box.high.x,
                                  static_cast<std::uint32_t>(i)};
    };
    const auto byLow = [](const Entry& a, const Entry& b) { return a.alongLow < b.alongLow; };
    if (fromScratch) {
        sweep_.clear();
        for (std::size_t i = 0; i < boxes_.size(); ++i) {
            if (kinds_[i] == Kind::boxed) {
                sweep_.push_back(entryOf(i));
            }
        }
        std::sort(sweep_.begin(), sweep_.end(), byLow);
        return;
    }
    std::size_t movesLeft = kInsertionMovesPerEntry * sweep_.size();
    for (std::size_t s = 0; s < sweep_.size(); ++s) {
        const Entry entry = entryOf(sweep_[s].index);
        std::size_t t = s;
        for (; t > 0 && sweep_[t - 1].alongLow > entry.alongLow && movesLeft > 0; --t) {
            sweep_[t] = sweep_[t - 1];
            --movesLeft;
        }
        sweep_[t] = entry;
        if (movesLeft == 0) {
            for (std::size_t rest = s + 1; rest < sweep_.size(); ++rest) {
                sweep_[rest] = entryOf(sweep_[rest].index);
            }
            std::sort(sweep_.begin(), sweep_.end(), byLow);
            return;
        }
    }
}

// Each box against those that start before it ends along the axis.
void BroadPhase::pairSwept() {
    const std::size_t count = sweep_.size();
    for (std::size_t s = 0; s < count; ++s) {
        const Entry& a = sweep_[s];
        for (std::size_t t = s + 1; t < count && sweep_[t].alongLow <= a.alongHigh; ++t) {
            const Entry& b = sweep_[t];
            if (b.acrossLow <= a.acrossHigh && a.acrossLow <= b.acrossHigh) {
                pairs_.push_back(Pair{std::min(a.index, b.index), std::max(a.index, b.index)});
            }
        }
    }
}

// Each shape without a box against every other shape; a pair of two such
// shapes is taken once, from the lower.
void BroadPhase::pairEverywhere() {
    for (const std::uint32_t e : everywhere_) {
        for (std::uint32_t k = 0; k < boxes_.size(); ++k) {
            if (k == e || (k < e && kinds_[k] != Kind::boxed) || !mayTouch(e, k)) {
                continue;
            }
            pairs_.push_back(Pair{std::min(e, k), std::max(e, k)});
        }
    }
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
    const bool boxA = kinds_[a] == Kind::boxed;
    const bool boxB = kinds_[b] == Kind::boxed;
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
