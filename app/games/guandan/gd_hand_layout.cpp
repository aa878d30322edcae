/*
 * Turns a guandan hand into card positions, either rows taken from the card kit or columns
 * computed here, and works out which cards make up those columns. gdHandColumns splits the hand
 * into lists, and GdHandLayout::columns places lists of that shape. Offsets and lineOf are filled
 * together in one flat order, column by column, so a card's index means the same in both and in
 * liftOf and hit.
 */
#include "games/guandan/gd_hand_layout.h"

#include "games/cards/cards_hand.h"
#include "games/guandan/guandan_cards.h"
#include "games/guandan/guandan_readings.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace kavo::guandan {

GdHandLayout GdHandLayout::rows(int count, double width, double largestCard, double perWidth)
{
    const int n = std::max(count, 0);
    // The kit takes the largest card width when it lies below the smallest, so the clamp never crosses.
    const cards::DdzHandLayout base = cards::DdzHandLayout::of(std::max(n, 1), std::max(width, 0.0), largestCard,
                                                               kGdSmallestCard, perWidth);
    GdHandLayout layout;
    layout.mode = GdHandMode::rows;
    layout.cardWidth = base.cardWidth;
    layout.lift = base.lift;
    layout.rowCount = base.rows;
    layout.size = base.size;
    // The kit is asked for at least one card so that an empty hand still gets a card width, lift
    // and size; copying only n offsets drops that extra place.
    layout.offsets.assign(base.offsets.begin(), base.offsets.begin() + n);
    const int firstHalf = (std::max(n, 1) + 1) / 2;
    for (int i = 0; i < n; ++i) layout.lineOf.push_back(base.rows == 2 && i >= firstHalf ? 1 : 0);
    return layout;
}

namespace {

// Leaves a 4 % gap between columns while they fit, else overlaps them so that the last one ends at
// the width. A single column has no step, which also avoids dividing by zero.
double columnStep(double c, double width, std::size_t m)
{
    return m > 1 ? std::min(1.04 * c, (width - c) / double(m - 1)) : 0.0;
}

} // namespace

GdHandLayout GdHandLayout::columns(const std::vector<std::vector<int>>& columns, double width, double largestCard,
                                   double largestHeight)
{
    const std::size_t m = columns.size();
    // With 15 columns in a width of 400 and a largest card of 80, the width falls to 60: there the
    // step is 340 / 14 = 24.3, at least 0.4 * 60 = 24, while at 61 it is still too small.
    double c = largestCard;
    while (c > kGdSmallestCard && columnStep(c, width, m) < 0.4 * c) c -= 1;
    const double s = columnStep(c, width, m);
    const double h = c / 0.7;
    const double t = std::max(0.12 * h, 8.0);
    std::vector<double> steps;
    std::vector<double> heights;
    double tallest = h;
    for (const auto& column : columns) {
        const double k = double(column.size());
        // For c = 70, h = 100, t = 12 and a largest height of 240, five cards step 128 / 4 = 32.
        // Eight cards would need 18.3 but get the minimum of 26.6, so a long column can exceed the
        // largest height.
        const double v = column.size() < 2 ? 0.62 * c : std::clamp((largestHeight - t - h) / (k - 1), 0.38 * c, 0.62 * c);
        const double height = v * std::max(k - 1, 0.0) + h;
        steps.push_back(v);
        heights.push_back(height);
        tallest = std::max(tallest, height);
    }
    if (m > 0) tallest = *std::max_element(heights.begin(), heights.end());
    const double used = m == 0 ? 0 : double(m - 1) * s + c;
    const double x0 = (width - used) / 2;
    GdHandLayout layout;
    layout.mode = GdHandMode::columns;
    layout.rowCount = 1;
    layout.cardWidth = c;
    layout.lift = t;
    for (std::size_t j = 0; j < m; ++j) {
        for (std::size_t i = 0; i < columns[j].size(); ++i) {
            // Shorter columns start lower by their difference from the tallest, so all end at t +
            // tallest; the top t stays free for raised cards.
            layout.offsets.emplace_back(x0 + double(j) * s, t + tallest - heights[j] + double(i) * steps[j]);
            layout.lineOf.push_back(int(j));
        }
    }
    layout.size = QSizeF(width, t + tallest);
    return layout;
}

double GdHandLayout::liftOf(int index) const
{
    if (mode != GdHandMode::columns && rowCount == 2 && index >= 0 && index < int(lineOf.size()) && lineOf[index] == 1)
        return 0.55 * lift;
    return lift;
}

std::optional<int> GdHandLayout::hit(QPointF point, const std::function<bool(int)>& isLifted) const
{
    return hitRisen(point, [&](int i) { return isLifted && isLifted(i) ? liftOf(i) : 0.0; });
}

std::vector<std::vector<int>> gdHandColumns(const std::vector<int>& hand, int level,
                                            const std::vector<std::vector<int>>& groups)
{
    // Multisets count copies of an id, and used spans all groups, so a card claimed by two groups
    // goes to the earlier one.
    const std::multiset<int> handSet(hand.begin(), hand.end());
    std::multiset<int> used;
    std::vector<std::vector<int>> result;
    const auto available = [&](int id) { return handSet.count(id) > used.count(id); };
    for (const auto& group : groups) {
        std::vector<int> column;
        for (const int id : group) {
            if (!available(id)) continue;
            used.insert(id);
            column.push_back(id);
        }
        if (column.empty()) continue;
        // The reading is taken from the cards still in hand, so a group that has lost cards is
        // arranged by what remains.
        const std::optional<GdCombo> chosen = gdDefault(gdReadings(column, level), std::nullopt, level);
        result.push_back(gdArrangePlayed(column, chosen, level));
    }
    std::vector<int> rest;
    // Each claimed copy is struck off once: if an id is held twice and grouped once, its second
    // copy still reaches the rest.
    std::multiset<int> left = used;
    for (const int id : hand) {
        if (const auto it = left.find(id); it != left.end()) {
            left.erase(it);
            continue;
        }
        rest.push_back(id);
    }
    rest = gdSortHand(rest, level);
    // Keeps the order in which keys first appear in the sorted hand; iterating the map would give
    // ascending keys instead.
    std::vector<int> keys;
    std::map<int, std::vector<int>> byKey;
    for (const int id : rest) {
        const int key = gdRank(id) == level ? 15 : gdRank(id);
        if (!byKey.count(key)) keys.push_back(key);
        byKey[key].push_back(id);
    }
    for (const int key : keys) {
        std::vector<int> column;
        for (const int id : byKey[key])
            if (!gdIsWild(id, level)) column.push_back(id);
        for (const int id : byKey[key])
            if (gdIsWild(id, level)) column.push_back(id);
        result.push_back(std::move(column));
    }
    return result;
}

} // namespace kavo::guandan
