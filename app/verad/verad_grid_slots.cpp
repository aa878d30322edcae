// The slot arithmetic of card grids.
#include "verad/verad_grid_slots.h"

#include "base/errors.h"

#include <QHashFunctions>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <string>

namespace kavo {
namespace {

// Divides an area's width into card slots, on both sides of a vertical hinge where there is room,
// and places items of several slots into rows. veradGridSlots chooses between one even run and two
// runs with a split, using fitting for the number of slots and even for their positions. The
// resulting VeradGridSlots goes to veradPlaceInSlots, which asks its fits method for each position
// it tries.
VeradGridSlots even(double start, double width, int k)
{
    // A width of 494 with 2 slots gives (494 - 12) / 2 = 241 and starts at 0 and 253. An area
    // narrower than its gaps gives cells of width 0, not negative ones.
    const double cell = std::max(0.0, (width - (k - 1) * kVeradSlotGap) / k);
    std::vector<double> starts;
    for (int i = 0; i < k; ++i)
        starts.push_back(start + i * (cell + kVeradSlotGap));
    return VeradGridSlots(std::move(starts), cell);
}

int fitting(double width, double minCell, int n)
{
    // k cells need k * minCell + (k - 1) * 12, so adding one gap to the width makes the division
    // exact. Width 500 with cells of 160 gives 512 / 172 = 2.97, so 2. The result is at least 1,
    // even when one cell is too wide.
    return std::min(n, std::max(1, int(std::floor((width + kVeradSlotGap) / (minCell + kVeradSlotGap)))));
}

QString listText(const std::vector<double>& values)
{
    QStringList parts;
    for (const double v : values)
        parts << QString::number(v);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

VeradGridSlots::VeradGridSlots(std::vector<double> starts_, double cell, std::optional<int> split_,
                               std::optional<std::vector<double>> widths_)
    : starts(std::move(starts_)), widths(widths_ ? std::move(*widths_) : std::vector<double>(starts.size(), cell)),
      split(split_)
{
}

double VeradGridSlots::cellWidth() const
{
    return widths.empty() ? 0 : *std::min_element(widths.begin(), widths.end());
}

double VeradGridSlots::endOf(int index) const
{
    if (index < 0 || index >= count())
        throw ArgumentError("slot index " + std::to_string(index) + " is outside the grid");
    return starts[std::size_t(index)] + widths[std::size_t(index)];
}

bool VeradGridSlots::fits(int start, int span) const
{
    const int last = start + span - 1;
    if (start < 0 || span < 1 || last >= count())
        return false;
    // With a split at 2, a run over slots 1 and 2 is refused, while 0 to 1 and 2 to 3 pass.
    return !(split && start < *split && last >= *split);
}

QString VeradGridSlots::toString() const
{
    return QStringLiteral("VeradGridSlots(%1, %2, split: %3)")
        .arg(listText(starts), listText(widths), split ? QString::number(*split) : QStringLiteral("null"));
}

std::size_t qHash(const VeradGridSlots& slotGrid, std::size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, slotGrid.split.value_or(-1));
    for (const double v : slotGrid.starts)
        seed = combine(seed, v);
    for (const double v : slotGrid.widths)
        seed = combine(seed, v);
    return seed;
}

VeradGridSlots veradGridSlots(int count, const std::optional<VeradHinge>& hinge, double left, double minCellWidth,
                              double width)
{
    const int n = std::max(1, count);
    if (!hinge || !hinge->vertical || count <= 1)
        return even(0, width, n);
    // The hinge is measured in view coordinates, so the area's left edge is subtracted first. A
    // hinge that touches or lies beyond an edge of the area does not divide it.
    const double l = hinge->bounds.left() - left;
    const double r = hinge->bounds.right() - left;
    if (l <= 0 || r >= width)
        return even(0, width, n);
    const double leftWidth = l - 8;
    const double rightStart = r + 8;
    const double rightWidth = width - rightStart;
    const bool leftFits = leftWidth >= minCellWidth;
    const bool rightFits = rightWidth >= minCellWidth;
    // Neither side holds a card of the minimum width, so a single slot spans the whole area, hinge
    // included.
    if (!leftFits && !rightFits)
        return even(0, width, 1);
    if (!rightFits)
        return even(0, leftWidth, fitting(leftWidth, minCellWidth, n));
    if (!leftFits)
        return even(rightStart, rightWidth, fitting(rightWidth, minCellWidth, n));

    // Both sides take cards; a little narrower than the minimum is allowed so that each side keeps one.
    const double m = 0.95 * minCellWidth;
    int leftCount = fitting(leftWidth, m, n);
    int rightCount = fitting(rightWidth, m, n);
    while (leftCount + rightCount > n && (leftCount > 1 || rightCount > 1)) {
        // Trims the side with more slots, the left one on a tie, and never takes a side's last
        // slot: 2 and 2 for n = 3 become 1 and 2.
        if (leftCount < rightCount || leftCount <= 1)
            --rightCount;
        else
            --leftCount;
    }
    const double leftCell = (leftWidth - (leftCount - 1) * kVeradSlotGap) / leftCount;
    const double rightCell = (rightWidth - (rightCount - 1) * kVeradSlotGap) / rightCount;
    std::vector<double> starts;
    std::vector<double> widths;
    for (int i = 0; i < leftCount; ++i) {
        starts.push_back(i * (leftCell + kVeradSlotGap));
        widths.push_back(leftCell);
    }
    for (int i = 0; i < rightCount; ++i) {
        starts.push_back(rightStart + i * (rightCell + kVeradSlotGap));
        widths.push_back(rightCell);
    }
    return VeradGridSlots(std::move(starts), std::min(leftCell, rightCell), leftCount, std::move(widths));
}

std::vector<VeradSlotPlacement> veradPlaceInSlots(const std::vector<int>& spans, const VeradGridSlots& slotGrid)
{
    const int c = slotGrid.count();
    if (c < 1)
        throw ArgumentError("a slot grid needs at least one slot");
    // No run can be longer than the larger side. Cutting spans to that length guarantees that the
    // search below ends: with 5 slots split at 2, a span of 4 becomes 3 and fits at column 2.
    const int widest = slotGrid.split ? std::max(*slotGrid.split, c - *slotGrid.split) : c;
    std::vector<VeradSlotPlacement> placements;
    int row = 0;
    int column = 0;
    const auto step = [&] {
        if (++column >= c) {
            column = 0;
            ++row;
        }
    };
    for (const int wanted : spans) {
        const int span = std::clamp(wanted, 1, widest);
        // With 4 slots split at 2, spans 1 and 2 land at columns 0 and 2; slot 1 stays empty
        // because a run from it would cross the split.
        while (!slotGrid.fits(column, span))
            step();
        placements.push_back({row, column, span});
        // Moves to the run's last slot, so that step passes it and wraps to the next row if the
        // run ended there.
        column += span - 1;
        step();
    }
    return placements;
}

} // namespace kavo
