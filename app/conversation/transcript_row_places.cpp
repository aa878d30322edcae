// The heights are kept in a Fenwick tree, so that finding the row at an offset and its edge costs log n
// for any length.
#include "conversation/transcript_row_places.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kavo {

// Slot i of the tree sums as many heights as the lowest set bit of i, ending at row i - 1: slot 6
// covers rows 4 and 5. Both vectors must change together.
struct TranscriptRowPlaces::Sums {
    std::vector<double> value;
    std::vector<double> tree; // 1-based Fenwick sums

    void reset(std::vector<double> heights)
    {
        value = std::move(heights);
        tree.assign(value.size() + 1, 0);
        for (std::size_t i = 0; i < value.size(); ++i) {
            tree[i + 1] += value[i];
            // Builds in one pass: a slot is complete when the loop reaches it, then adds itself to
            // the next slot that covers it, as slot 6 does to slot 8.
            const std::size_t parent = (i + 1) + ((i + 1) & (~(i + 1) + 1));
            if (parent < tree.size()) tree[parent] += tree[i + 1];
        }
    }
    void set(int index, double height)
    {
        const double delta = height - value[static_cast<std::size_t>(index)];
        value[static_cast<std::size_t>(index)] = height;
        for (std::size_t i = static_cast<std::size_t>(index) + 1; i < tree.size(); i += i & (~i + 1)) tree[i] += delta;
    }
    [[nodiscard]] double edge(int index) const
    {
        // Sums the rows before the index, so 0 gives 0 and the row count gives the total. Edge 6
        // is slot 6 plus slot 4.
        double sum = 0;
        for (std::size_t i = static_cast<std::size_t>(index); i > 0; i -= i & (~i + 1)) sum += tree[i];
        return sum;
    }
    [[nodiscard]] int rowAt(double offset) const
    {
        const std::size_t n = value.size();
        if (n == 0) return 0;
        std::size_t position = 0;
        std::size_t step = 1;
        while (step * 2 <= n) step *= 2;
        // Descends by powers of two, skipping whole blocks that end at or before the offset. With
        // heights 10, 20, 30 and offset 30, step 2 skips two rows and leaves 0, so row 2 is found:
        // a boundary belongs to the row after it.
        double left = offset;
        for (; step > 0; step /= 2) {
            if (position + step <= n && tree[position + step] <= left) {
                position += step;
                left -= tree[position];
            }
        }
        // An offset at or past the total gives the last row.
        return static_cast<int>(std::min(position, n - 1));
    }
};

TranscriptRowPlaces::TranscriptRowPlaces() : sums_(std::make_unique<Sums>()) {}

TranscriptRowPlaces::~TranscriptRowPlaces() = default;

void TranscriptRowPlaces::setKeys(QStringList keys)
{
    // Measured heights are not dropped with the old keys, so a row that comes back has its height
    // at once.
    keys_ = std::move(keys);
    indexOfKey_.clear();
    indexOfKey_.reserve(keys_.size());
    for (int i = 0; i < keys_.size(); ++i) indexOfKey_.insert(keys_[i], i);
    resetHeights();
}

std::optional<int> TranscriptRowPlaces::indexOf(const QString& key) const
{
    const auto found = indexOfKey_.constFind(key);
    if (found == indexOfKey_.cend()) return std::nullopt;
    return *found;
}

void TranscriptRowPlaces::resetHeights()
{
    // Rows not yet measured take the average of the measured ones.
    estimate_ = measuredCount_ > 0 ? measuredSum_ / measuredCount_ : defaultRowHeight;
    std::vector<double> heights;
    heights.reserve(static_cast<std::size_t>(keys_.size()));
    for (const QString& key : keys_) heights.push_back(heightOfKey_.value(key, estimate_));
    sums_->reset(std::move(heights));
}

void TranscriptRowPlaces::reestimate()
{
    if (measuredCount_ == 0) return;
    const double average = measuredSum_ / measuredCount_;
    // Rebuilds only when the average has drifted by more than a tenth: an estimate of 60 stands
    // from 54 to 66.
    if (std::abs(average - estimate_) <= estimate_ / 10) return;
    resetHeights();
}

void TranscriptRowPlaces::record(int index, double height)
{
    const QString& key = keys_[index];
    const auto known = heightOfKey_.constFind(key);
    // A key counts once in the average: measured at 40 and later at 55, it adds 15 to the sum and
    // nothing to the count.
    if (known == heightOfKey_.cend()) {
        measuredSum_ += height;
        ++measuredCount_;
    } else {
        measuredSum_ += height - *known;
    }
    heightOfKey_.insert(key, height);
    if (sums_->value[static_cast<std::size_t>(index)] != height) sums_->set(index, height);
}

double TranscriptRowPlaces::height(int index) const { return sums_->value[static_cast<std::size_t>(index)]; }

double TranscriptRowPlaces::edge(int index) const { return sums_->edge(index); }

double TranscriptRowPlaces::total() const { return sums_->edge(count()); }

int TranscriptRowPlaces::rowAt(double offset) const { return sums_->rowAt(offset); }

std::optional<TranscriptRowPlaces::Anchor> TranscriptRowPlaces::anchorAt(double offset) const
{
    if (keys_.isEmpty()) return std::nullopt;
    const int index = rowAt(offset);
    // Names the row by key and keeps the distance into it, so the place survives changes above.
    // Offset 130 in a row at 100 keeps 30; once that row starts at 150, offsetOf gives 180.
    return Anchor(keys_[index], offset - edge(index));
}

std::optional<double> TranscriptRowPlaces::offsetOf(const Anchor& anchor) const
{
    const std::optional<int> index = indexOf(anchor.first);
    if (!index) return std::nullopt;
    return edge(*index) + anchor.second;
}

} // namespace kavo
