// Ready hands for the viewer of a riichi table: complete-hand test, waits, and the hint of each discard.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "games/riichi/riichi_tiles.h"

namespace kavo::riichi {

// Tiles per kind index, red fives counted as fives.
using RiichiCounts = std::array<int, kRiichiKinds>;

// A waiting tile kind and how many of its copies the viewer cannot see yet (0..4).
struct RiichiWait {
    std::string tile;
    std::int64_t left = 0;

    bool operator==(const RiichiWait&) const = default;
};

// What discarding one tile would leave: its waits, whether riichi may be declared with it, furiten.
struct RiichiHint {
    std::string discard;
    bool riichi = false;
    bool furiten = false;
    std::vector<RiichiWait> waits;

    [[nodiscard]] std::int64_t total() const;
    bool operator==(const RiichiHint&) const = default;
};

// The tiles a seat can see: own hand, every meld, the unclaimed river tiles and the dora indicators.
struct RiichiSight {
    RiichiSight(const std::vector<std::string>& dora, const std::vector<std::string>& meldTiles,
                const std::vector<std::string>& ownTiles, const std::vector<std::string>& riverTiles);

    [[nodiscard]] std::int64_t leftOf(int kind) const;

    RiichiCounts counts{};
};

// FormatError for a text that is not a tile.
[[nodiscard]] RiichiCounts riichiCounts(const std::vector<std::string>& texts);
// Whether 14 - 3 * melds tiles make four sets and a pair, seven distinct pairs or thirteen orphans
// (the last two only without melds).
[[nodiscard]] bool riichiIsComplete(const RiichiCounts& counts, int melds);
// Kinds that would complete the hand, ascending; a kind held four times never waits.
[[nodiscard]] std::vector<int> riichiWaitKinds(const RiichiCounts& counts, int melds);
// The waits of a 13 - 3 * melds tile hand, or none when it has another size or waits on nothing.
[[nodiscard]] std::optional<std::vector<RiichiWait>> riichiWaitsNow(const std::vector<std::string>& hand, int melds,
                                                                    const RiichiSight& sight);
// One hint per candidate that leaves the hand ready, in candidate order.
[[nodiscard]] std::vector<RiichiHint> riichiTenpaiHints(const std::vector<std::string>& hand,
                                                        const std::vector<std::string>& candidates,
                                                        bool standingFuriten, bool inRiichi, int melds,
                                                        const std::vector<std::string>& ownRiver,
                                                        const std::set<std::string>& riichiDiscards,
                                                        const RiichiSight& sight);

} // namespace kavo::riichi
