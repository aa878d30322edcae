// Complete hands, waits and discard hints, counted by tile kind on one scratch array.
#include "games/riichi/riichi_tenpai.h"

#include <algorithm>
#include <numeric>

namespace kavo::riichi {
namespace {

// Kind numbers run nine to a suit, so 0 and 8, 9 and 17, 18 and 26 are the ends of the three
// suits; 27 to 33 are the honours.
constexpr std::array<int, 13> kOrphans{0, 8, 9, 17, 18, 26, 27, 28, 29, 30, 31, 32, 33};
constexpr int kFirstHonour = 27;

// Whether the tiles from `start` on split into exactly `need` triplets and runs. The counts are changed
// only for the length of each trial.
bool sets(RiichiCounts& counts, int start, int need)
{
    // The lowest kind still held has nothing below it, so it can only belong to a triplet or be
    // the first tile of a run. Trying those two cases is therefore exhaustive.
    int i = start;
    while (i < kRiichiKinds && counts[static_cast<std::size_t>(i)] == 0)
        ++i;
    if (i == kRiichiKinds)
        return need == 0;
    if (need == 0)
        return false;
    auto& here = counts[static_cast<std::size_t>(i)];
    if (here >= 3) {
        here -= 3;
        // The search resumes at the same kind because copies may remain: four of a kind can be a
        // triplet plus the start of a run.
        const bool ok = sets(counts, i, need - 1);
        here += 3;
        if (ok)
            return true;
    }
    // Honours form no runs, and a run may start no higher than the seventh tile of its suit. Kind
    // 7 would need kind 9, which is already the next suit.
    if (i < kFirstHonour && i % 9 <= 6) {
        auto& second = counts[static_cast<std::size_t>(i + 1)];
        auto& third = counts[static_cast<std::size_t>(i + 2)];
        if (second > 0 && third > 0) {
            --here, --second, --third;
            const bool ok = sets(counts, i, need - 1);
            ++here, ++second, ++third;
            if (ok)
                return true;
        }
    }
    return false;
}

std::vector<RiichiWait> waitsOf(const std::vector<int>& kinds, const RiichiSight& sight)
{
    std::vector<RiichiWait> waits;
    waits.reserve(kinds.size());
    for (int kind : kinds)
        waits.push_back({riichiCodeOfKind(kind), sight.leftOf(kind)});
    return waits;
}

void addCounts(RiichiCounts& counts, const std::vector<std::string>& texts)
{
    for (const auto& text : texts)
        ++counts[static_cast<std::size_t>(riichiKindOf(text))];
}

} // namespace

std::int64_t RiichiHint::total() const
{
    return std::accumulate(waits.begin(), waits.end(), std::int64_t{0},
                           [](std::int64_t sum, const RiichiWait& wait) { return sum + wait.left; });
}

RiichiSight::RiichiSight(const std::vector<std::string>& dora, const std::vector<std::string>& meldTiles,
                         const std::vector<std::string>& ownTiles, const std::vector<std::string>& riverTiles)
{
    addCounts(counts, ownTiles);
    addCounts(counts, meldTiles);
    addCounts(counts, riverTiles);
    addCounts(counts, dora);
}

std::int64_t RiichiSight::leftOf(int kind) const
{
    // Four copies exist of each kind. The same tile reaching the table through two lists could
    // push a count to 5, and the clamp then gives 0 instead of -1.
    return std::clamp(4 - counts[static_cast<std::size_t>(kind)], 0, 4);
}

RiichiCounts riichiCounts(const std::vector<std::string>& texts)
{
    RiichiCounts counts{};
    addCounts(counts, texts);
    return counts;
}

bool riichiIsComplete(const RiichiCounts& counts, int melds)
{
    // Each meld stands for three tiles outside the counts: with two melds, 8 tiles must remain, a
    // pair and two sets.
    if (std::accumulate(counts.begin(), counts.end(), 0) != 14 - 3 * melds)
        return false;
    RiichiCounts scratch = counts;
    // Every kind held at least twice is tried as the pair, and its two tiles are put back before
    // the next trial.
    for (std::size_t pair = 0; pair < scratch.size(); ++pair) {
        if (scratch[pair] < 2)
            continue;
        scratch[pair] -= 2;
        const bool ok = sets(scratch, 0, 4 - melds);
        scratch[pair] += 2;
        if (ok)
            return true;
    }
    if (melds != 0)
        return false;
    // Only kinds held exactly twice count, so four of a kind is not two pairs.
    if (std::count(counts.begin(), counts.end(), 2) == 7)
        return true;
    int orphanSum = 0;
    bool orphanPair = false;
    for (int kind : kOrphans) {
        const int n = counts[static_cast<std::size_t>(kind)];
        if (n < 1)
            return false;
        orphanPair = orphanPair || n == 2;
        orphanSum += n;
    }
    // All thirteen kinds are present here, so a sum of 14 leaves room for exactly one duplicate
    // and for no other tile.
    return orphanPair && orphanSum == 14;
}

// Adds one tile of each kind in turn and asks riichiIsComplete. Counts of the wrong size fail its
// total check every time and so give an empty list.
std::vector<int> riichiWaitKinds(const RiichiCounts& counts, int melds)
{
    std::vector<int> kinds;
    RiichiCounts scratch = counts;
    for (int kind = 0; kind < kRiichiKinds; ++kind) {
        auto& n = scratch[static_cast<std::size_t>(kind)];
        if (n >= 4)
            continue;
        ++n;
        if (riichiIsComplete(scratch, melds))
            kinds.push_back(kind);
        --n;
    }
    return kinds;
}

std::optional<std::vector<RiichiWait>> riichiWaitsNow(const std::vector<std::string>& hand, int melds,
                                                      const RiichiSight& sight)
{
    if (static_cast<int>(hand.size()) != 13 - 3 * melds)
        return std::nullopt;
    const std::vector<int> kinds = riichiWaitKinds(riichiCounts(hand), melds);
    if (kinds.empty())
        return std::nullopt;
    return waitsOf(kinds, sight);
}

std::vector<RiichiHint> riichiTenpaiHints(const std::vector<std::string>& hand,
                                          const std::vector<std::string>& candidates, bool standingFuriten,
                                          bool inRiichi, int melds, const std::vector<std::string>& ownRiver,
                                          const std::set<std::string>& riichiDiscards, const RiichiSight& sight)
{
    RiichiCounts counts = riichiCounts(hand);
    std::set<int> riverKinds;
    for (const auto& text : ownRiver)
        riverKinds.insert(riichiKindOf(text));

    std::vector<RiichiHint> hints;
    for (const auto& candidate : candidates) {
        const int kind = riichiKindOf(candidate);
        auto& held = counts[static_cast<std::size_t>(kind)];
        // The candidate is matched by kind, so a red five and a plain five share one count here,
        // while the riichi lookup below compares the exact text.
        if (held == 0)
            continue;
        --held;
        const std::vector<int> kinds = riichiWaitKinds(counts, melds);
        ++held;
        if (kinds.empty())
            continue;
        // One wait found in the own river, or equal to the tile being discarded now, marks the
        // whole hint as furiten, not just that wait.
        const bool waitsOnOwnDiscard = std::any_of(kinds.begin(), kinds.end(), [&](int k) {
            return k == kind || riverKinds.count(k) != 0;
        });
        hints.push_back({candidate, riichiDiscards.count(candidate) != 0,
                         waitsOnOwnDiscard || (inRiichi && standingFuriten), waitsOf(kinds, sight)});
    }
    return hints;
}

} // namespace kavo::riichi
