// Paodekuai selection check and smart swipe.
#include "games/paodekuai/paodekuai_selection.h"

#include <algorithm>

#include "games/cards/card_kit.h"

namespace kavo::paodekuai {

std::string toString(PdkSelectionStatus status)
{
    // The status value itself is the index, so the names stand in the order of the enumerators; a
    // status added to the enum needs its name at the same position here.
    static constexpr std::array<const char*, 8> names{"empty",    "ok",        "needSpade3", "shortCarry",
                                                      "notAType", "wrongType", "tooSmall",   "mustTop"};
    return std::string("PdkSelectionStatus.") + names[static_cast<std::size_t>(status)];
}

// The tests run from the cheapest reason to the most specific, and the first that applies is
// reported. The selection is taken to be part of table.hand, since only the two sizes are compared
// to decide whether it empties the hand.
PdkSelectionCheck pdkCheckSelection(const PdkTable& table, const std::vector<int>& selection)
{
    if (selection.empty())
        return {PdkSelectionStatus::empty, std::nullopt};
    if (table.firstPlay && std::find(selection.begin(), selection.end(), kPdkSpade3) == selection.end())
        return {PdkSelectionStatus::needSpade3, std::nullopt};
    const bool emptiesHand = selection.size() == table.hand.size();
    auto combo = table.toBeat ? pdkBeat(*table.toBeat, selection, emptiesHand) : pdkKind(selection, emptiesHand);
    if (!combo) {
        const auto readings = pdkCombos(selection, emptiesHand);
        if (!readings.empty()) {
            // Same type and same body as the table means the shape was right and only the rank
            // fell short; any other reading is the wrong type.
            const bool sameShape = table.toBeat && std::any_of(readings.begin(), readings.end(), [&](const PdkCombo& r) {
                return r.type == table.toBeat->type && r.body == table.toBeat->body;
            });
            return {sameShape ? PdkSelectionStatus::tooSmall : PdkSelectionStatus::wrongType, std::nullopt};
        }
        // Asks again as if these were the last cards. With more cards in hand, 5-5-5-6 has no
        // reading, but as a final play it is a trio short of one carried card, so it gives
        // shortCarry.
        const bool lastPlayOnly = !pdkCombos(selection, true).empty();
        return {lastPlayOnly ? PdkSelectionStatus::shortCarry : PdkSelectionStatus::notAType, std::nullopt};
    }
    // With one card left at the next seat, a single has to match the top rank of the hand; another
    // card of that same rank passes too.
    if (combo->type == "single" && table.counts[static_cast<std::size_t>(table.nextSeat())] == 1 &&
        combo->rank != pdkTopRank(table.hand))
        return {PdkSelectionStatus::mustTop, std::nullopt};
    return {PdkSelectionStatus::ok, std::move(combo)};
}

std::optional<std::vector<int>> pdkSmartSwipe(const PdkTable& table, const std::vector<int>& swiped)
{
    if (swiped.size() < 2 || pdkCheckSelection(table, swiped).status == PdkSelectionStatus::ok)
        return std::nullopt;
    std::vector<PdkPlay> candidates;
    for (auto& play : pdkPlays(swiped, table.toBeat, table.firstPlay)) {
        // Each candidate goes through the full check again, which also applies the top-card rule
        // for singles.
        if (pdkCheckSelection(table, play.cards).status != PdkSelectionStatus::ok)
            continue;
        if (!table.toBeat && !play.combo.isChain())
            continue;
        candidates.push_back(std::move(play));
    }
    if (candidates.empty())
        return std::nullopt;
    if (table.toBeat) {
        cards::ddzStableSort(candidates, pdkHintOrder);
    } else {
        // A positive result puts b first: sizes 5 and 8 give 3, so the 8 cards lead, and equal
        // sizes fall back to the higher rank.
        cards::ddzStableSort(candidates, [](const PdkPlay& a, const PdkPlay& b) {
            const int bySize = static_cast<int>(b.cards.size()) - static_cast<int>(a.cards.size());
            return bySize != 0 ? bySize : b.combo.rank - a.combo.rank;
        });
    }
    return candidates.front().cards;
}

} // namespace kavo::paodekuai
