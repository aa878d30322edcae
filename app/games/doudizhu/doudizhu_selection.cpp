// Doudizhu selection check and smart swipe.
#include "games/doudizhu/doudizhu_selection.h"

#include <algorithm>

#include "games/cards/card_kit.h"
#include "games/doudizhu/doudizhu_plays.h"

namespace kavo::doudizhu {
namespace {

// Judges a selection against the play on the table and picks a better play out of swiped cards.
// ddzSmartSwipe asks ddzCheckSelection first, so a swipe that is already playable stays as it is,
// and otherwise it builds plays from the swiped cards alone. Both handle leading separately,
// because ddzPrevKind has no value then.
bool leads(const DdzToBeat& toBeat)
{
    return std::holds_alternative<std::monostate>(toBeat);
}

} // namespace

DdzSelectionCheck ddzCheckSelection(const std::vector<int>& selected, const DdzToBeat& toBeat)
{
    if (selected.empty())
        return {DdzSelectionStatus::empty, std::nullopt};
    const auto readings = ddzClassify(selected);
    if (readings.empty())
        return {DdzSelectionStatus::notAType, std::nullopt};
    if (leads(toBeat))
        return {DdzSelectionStatus::ok, readings.front()};
    const auto prev = ddzPrevKind(toBeat);
    // prev has a value because leading returned above. When it is the empty kind, no reading
    // shares its type, so a selection that does not beat it ends as wrongType.
    if (auto kind = detail::beatingKind(*prev, selected))
        return {DdzSelectionStatus::ok, std::move(kind)};
    const bool sameShape = std::any_of(readings.begin(), readings.end(), [&](const DdzKind& reading) {
        return reading.type == prev->type && reading.length == prev->length;
    });
    return {sameShape ? DdzSelectionStatus::tooSmall : DdzSelectionStatus::wrongType, std::nullopt};
}

std::optional<std::vector<int>> ddzSmartSwipe(const std::vector<int>& swiped, const DdzToBeat& toBeat)
{
    if (swiped.size() < 2 || ddzCheckSelection(swiped, toBeat).status == DdzSelectionStatus::ok)
        return std::nullopt;
    if (!leads(toBeat)) {
        const auto plays = ddzSortedForHints(ddzPlays(swiped, toBeat));
        if (plays.empty())
            return std::nullopt;
        return plays.front().cards;
    }
    std::vector<DdzPlay> runs;
    for (auto& play : ddzPlays(swiped, toBeat)) {
        const auto& type = play.kind.type;
        if (type == "DAN_SHUN_ZI" || type == "SHUANG_SHUN_ZI" || type == "SAN_SHUN_ZI")
            runs.push_back(std::move(play));
    }
    if (runs.empty())
        return std::nullopt;
    // Compares the number of cards, not the run's length: 334455 with six cards goes before 34567
    // with five. Equal sizes go to the higher rank.
    cards::ddzStableSort(runs, [](const DdzPlay& a, const DdzPlay& b) {
        const int bySize = static_cast<int>(b.cards.size()) - static_cast<int>(a.cards.size());
        return bySize != 0 ? bySize : b.kind.rank - a.kind.rank;
    });
    return runs.front().cards;
}

} // namespace kavo::doudizhu
