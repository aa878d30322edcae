// The guandan hint list of one seat.
#include "games/guandan/guandan_hints.h"

#include "base/errors.h"
#include "games/cards/card_kit.h"
#include "games/guandan/guandan_pick.h"

namespace kavo::guandan {

// Two paths: with a play to beat the list is only sorted, and may be empty; with none, the
// computer's pick leads and the other plays follow in hint order.
std::vector<GdPlay> gdHints(const GdHintTable& table)
{
    const int level = table.level;
    std::vector<GdPlay> plays = gdPlays(table.hand, table.toBeat, level);
    const auto order = [level](const GdPlay& a, const GdPlay& b) { return gdHintOrder(a, b, level); };
    if (table.toBeat) {
        cards::ddzStableSort(plays, order);
        return plays;
    }
    const GdPlay* pick = gdBotPick(table, plays);
    if (!pick)
        throw StateError("no play to lead from an empty hand");
    std::vector<GdPlay> hints{*pick};
    // The pick points into plays, so its distance from the start is its index. Leaving out that
    // index, not an equal value, takes exactly one entry off the rest.
    const auto picked = pick - plays.data();
    std::vector<GdPlay> rest;
    for (std::size_t i = 0; i < plays.size(); ++i)
        if (static_cast<std::ptrdiff_t>(i) != picked)
            rest.push_back(plays[i]);
    cards::ddzStableSort(rest, order);
    hints.insert(hints.end(), rest.begin(), rest.end());
    return hints;
}

} // namespace kavo::guandan
