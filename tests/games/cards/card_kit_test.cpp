// The card kit: the stable sort, rank labels, round entry keys and the reading of a round list.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "games/cards/card_kit.h"
#include "games/cards/card_reader.h"

namespace kavo::cards {
namespace {

// Checks the card helpers on small literal inputs, then feeds JSON rounds to the list reader,
// which fills the Entry type below and gets each play through typeOf.
TEST(CardKit, StableSortKeepsEqualItemsInOrder)
{
    std::vector<std::pair<int, char>> items{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}, {2, 'f'}, {1, 'g'}};
    // The comparison returns a signed difference, not a bool. Sorted by number, 0 gives e, 1 gives
    // b, d, g and 2 gives a, c, f, each group in its input order.
    ddzStableSort(items, [](const auto& a, const auto& b) { return a.first - b.first; });
    std::string order;
    for (const auto& item : items)
        order += item.second;
    EXPECT_EQ(order, "ebdgacf");
    std::vector<int> one{7};
    ddzStableSort(one, [](int, int) { return -1; });
    EXPECT_EQ(one, std::vector<int>{7});
}

TEST(CardKit, LabelsAndRoundKeys)
{
    EXPECT_EQ(ddzRankLabel(10), "10");
    EXPECT_EQ(ddzRankLabel(13), "K");
    EXPECT_EQ(ddzTrickKey(1, std::vector<int>{8, 9}), "1:8,9");
    // A seat without cards gets a dash in place of the list.
    EXPECT_EQ(ddzTrickKey(2, std::nullopt), "2:-");
}

// The reader fills these fields by name, and the last play below sets them by position, so their
// order matters too.
struct Entry {
    int seat = 0;
    std::optional<std::vector<int>> cards;
    std::optional<std::string> play;
};

std::optional<std::string> typeOf(const Json& item) { return reader::textOf(reader::member(item, "type")); }

TEST(CardReader, ARoundListKeepsItsSeatedItemsAndReadsEachPlay)
{
    const Json round = Json::parse(R"([{"seat": 1, "cards": [8, 60, 9], "type": "DUI_ZI"}, {"seat": "x"}, 5,
                                       {"seat": 2}, {"seat": 0.0, "cards": "no list"}])");
    // The item with seat "x" and the bare 5 are dropped, which leaves three. Card 60 is left out
    // of the first, and 0.0 counts as seat 0.
    const auto trick = reader::trickListOf<Entry>(round, 53, std::nullopt, typeOf);
    ASSERT_EQ(trick.size(), 3u);
    EXPECT_EQ(trick[0].seat, 1);
    EXPECT_EQ(trick[0].cards, (std::vector<int>{8, 9}));
    EXPECT_EQ(trick[0].play, "DUI_ZI");
    EXPECT_EQ(trick[1].cards, std::nullopt);
    EXPECT_EQ(trick[1].play, std::nullopt);
    EXPECT_EQ(trick[2].seat, 0);
    EXPECT_EQ(trick[2].cards, std::nullopt);
}

TEST(CardReader, WithoutAListTheLastPlayIsTheRound)
{
    const Entry last{2, std::vector<int>{16}, "DAN_TIAO"};
    const auto fromLast = reader::trickListOf<Entry>(Json(), 53, last, typeOf);
    ASSERT_EQ(fromLast.size(), 1u);
    EXPECT_EQ(fromLast[0].seat, 2);
    EXPECT_EQ(fromLast[0].play, "DAN_TIAO");
    EXPECT_TRUE(reader::trickListOf<Entry>(Json::object(), 53, std::nullopt, typeOf).empty());
    // An empty list is still a list: the last play is not used, unlike with the null round above.
    EXPECT_TRUE(reader::trickListOf<Entry>(Json::array(), 53, last, typeOf).empty());
}

} // namespace
} // namespace kavo::cards
