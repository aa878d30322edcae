// Guandan card numbering, level power and hand order.
#include "games/guandan/guandan_cards.h"

#include "games/cards/card_kit.h"

namespace kavo::guandan {
namespace {

// Spade, heart, club, diamond from left to right; jokers take the first place.
int displaySuit(int id)
{
    switch (gdSuit(id)) {
    case 2: return 1;
    case 1: return 2;
    case 3: return 3;
    default: return 0;
    }
}

} // namespace

int gdFace(int id)
{
    const int face = id % 54;
    return face < 0 ? face + 54 : face;
}

int gdRank(int id)
{
    const int face = gdFace(id);
    if (face == 52)
        return kGdSmallJoker;
    if (face == 53)
        return kGdBigJoker;
    const int index = face / 4;
    return index == 0 ? 14 : index + 1;
}

int gdSuit(int id)
{
    const int face = gdFace(id);
    return face < 52 ? face & 3 : -1;
}

int gdCardPower(int id, int level)
{
    const int rank = gdRank(id);
    return rank == level ? kGdLevelPower : rank;
}

bool gdIsWild(int id, int level)
{
    return gdFace(id) < 52 && gdSuit(id) == 2 && gdRank(id) == level;
}

int gdHandCompare(int a, int b, int level)
{
    const int pa = gdCardPower(a, level);
    const int pb = gdCardPower(b, level);
    if (pa != pb)
        return pb - pa;
    const int sa = displaySuit(a);
    const int sb = displaySuit(b);
    if (sa != sb)
        return sa - sb;
    return a - b;
}

std::vector<int> gdSortHand(const std::vector<int>& ids, int level)
{
    std::vector<int> sorted = ids;
    cards::ddzStableSort(sorted, [level](int a, int b) { return gdHandCompare(a, b, level); });
    return sorted;
}

std::string gdRankLabel(int rank)
{
    if (rank == kGdSmallJoker || rank == kGdBigJoker)
        return "";
    // The card kit labels 15 as the doudizhu two; here 15 is only ever the level power.
    return rank == kGdLevelPower ? "15" : cards::ddzRankLabel(rank);
}

} // namespace kavo::guandan
