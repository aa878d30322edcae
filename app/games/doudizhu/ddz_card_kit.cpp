// Rank labels of the card kit.
#include "games/doudizhu/ddz_card_kit.h"

namespace kavo::doudizhu {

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

} // namespace kavo::doudizhu
