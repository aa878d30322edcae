// Round keys, the dealt-hand test and rank labels of the card kit.
#include "games/cards/card_kit.h"

#include <unordered_set>

namespace kavo::cards {

std::string ddzTrickKey(int seat, const std::optional<std::vector<int>>& cards)
{
    std::string text = std::to_string(seat) + ":";
    // A pass and an empty list stay apart: seat 2 gives "2:-" for no cards and "2:" for an empty
    // list.
    if (!cards)
        return text + "-";
    for (std::size_t i = 0; i < cards->size(); ++i)
        text += (i ? "," : "") + std::to_string((*cards)[i]);
    return text;
}

bool isDealtHand(const std::vector<int>& ids, std::size_t most)
{
    // The length is tested first, so an overlong list is turned away before a set is built from
    // it.
    if (ids.size() > most)
        return false;
    const std::unordered_set<int> distinct(ids.begin(), ids.end());
    // A repeated id shrinks the set: {5, 5, 9} has three ids but two distinct ones. An empty hand
    // passes.
    return distinct.size() == ids.size();
}

std::string ddzRankLabel(int rank)
{
    switch (rank) {
    case 11: return "J";
    case 12: return "Q";
    case 13: return "K";
    case 14: return "A";
    case 15: return "2";
    default: return std::to_string(rank);
    }
}

} // namespace kavo::cards
