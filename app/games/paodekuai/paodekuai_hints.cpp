// Paodekuai hints.
#include "games/paodekuai/paodekuai_hints.h"

#include "games/cards/card_kit.h"
#include "games/paodekuai/paodekuai_pick.h"

namespace kavo::paodekuai {

std::vector<std::vector<int>> pdkHints(const PdkTable& table)
{
    const std::vector<PdkPlay> legal = pdkLegal(table);
    // Holds pointers into legal, which must not change while they are in use.
    std::vector<const PdkPlay*> rest;
    std::vector<std::vector<int>> hints;
    const PdkPlay* pick = nullptr;
    if (!table.toBeat) {
        pick = pdkBotPick(table, legal);
        // Leading without a computer pick gives no hints at all.
        if (!pick)
            return hints;
        hints.push_back(pick->cards);
    }
    for (const auto& play : legal)
        if (&play != pick)
            rest.push_back(&play);
    cards::ddzStableSort(rest, [](const PdkPlay* a, const PdkPlay* b) { return pdkHintOrder(*a, *b); });
    for (const PdkPlay* play : rest) {
        // The pick counts too: at most 19 others follow it.
        if (pick && hints.size() >= 20)
            break;
        hints.push_back(play->cards);
    }
    return hints;
}

} // namespace kavo::paodekuai
